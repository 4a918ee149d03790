#pragma once

#include <QString>

// The folder every data file lives below, with a trailing '/': the folder of the executable unless
// the start-up chose the user's data folder (an installed copy, or a portable one whose folder cannot be used).
QString ProgramFolder();
// Tests (and tools) point the program at another folder.
void SetProgramFolder(const QString& folder);

// The folder of the executable, with a trailing '/': the programs of the package, and the originals
// of the folders and files that a user's data folder is seeded with.
QString InstallFolder();
// Test seam: a portable folder elsewhere than the running executable ("" restores it).
void SetInstallFolder(const QString& folder);
// The data folder of an installed program: sortilo/ below the user's XDG data folder
// ($XDG_DATA_HOME, by default ~/.local/share), with a trailing '/'.
QString UserDataFolder();

// The file a package puts beside the installed program. Where it is, the program folder belongs to the
// package: nothing is ever written into it, whoever runs the program (root included), and the data live
// in the user's data folder.
inline constexpr char16_t InstalledMarkerFile[] = u"installed-by-package";
// True when the folder holds InstalledMarkerFile.
bool IsInstalledCopy(const QString& installFolder);
// The message for a step that would change an installed copy's program folder, naming it.
QString InstalledCopyText(const QString& installFolder);

// Where the data lives: the user's data folder (created when missing) for an installed copy; otherwise
// the install folder when a file can be created in it (a portable folder, which keeps working as
// before), else the user's data folder too. Both with a trailing '/'.
QString ChooseProgramFolder(const QString& installFolder, const QString& userFolder);
// The entries a user's data folder starts with, copied from the install folder.
QStringList SeededEntries();
// Copies what is missing of SeededEntries from one folder to the other, file by file, keeping names,
// bytes and sub-folders; a file (or link) that exists in the target is never touched. Returns one
// Chinese line per file or folder that could not be copied, naming it.
QStringList SeedDataFolder(const QString& installFolder, const QString& dataFolder);
// ---- the data folder decided at start, never switched silently ----
// Why a folder cannot hold the data.
enum class FolderProblem { None, Missing, ReadOnly, Full };
// Tries the folder for real: a file is created, written and synced (and removed), and the disk has room.
FolderProblem ProbeFolder(const QString& folder);
// The reason in Chinese, to follow the folder's name ("不存在", …).
QString FolderProblemText(FolderProblem problem);

// What the start-up does about the data folder, and what must be asked or said first.
struct ProgramFolderPlan
{
    QString folder; // the data folder of this run (with a trailing '/')
    QString installFolder;
    QString userFolder;
    FolderProblem problem = FolderProblem::None;     // of the install folder of a portable copy
    FolderProblem userProblem = FolderProblem::None; // of the user's data folder, when it is to be used
    // Not empty: ask before anything else; yes goes on with the user's data folder, no quits.
    QString question;
    // Not empty: say at start (the program is back in its folder; where the other days' records are).
    QString notice;
};
// The decision over given facts (tests): the folders, whether the copy is installed, what the probe of
// the install folder found.
ProgramFolderPlan PlanProgramFolder(const QString& installFolder, const QString& userFolder, bool installed,
                                    FolderProblem installProblem);
// The decision for this run: InstallFolder(), UserDataFolder(), the marker and the probe.
ProgramFolderPlan PlanProgramFolder();
// Makes the plan's folder the program folder (after a question was answered yes) and seeds it; a portable
// copy that goes to the user's data folder notes it there, and one that is back in its own folder leaves
// a file there that names where the other days' records are. Returns the message for
// what could not be copied or noted, "" when nothing went wrong.
QString ApplyProgramFolderPlan(const ProgramFolderPlan& plan);
// The note in the user's data folder of the days a portable copy used it.
inline constexpr char16_t SwitchNoteFile[] = u"ProgramFolderSwitch.dat";
// The file a portable copy back in its folder leaves in it.
inline constexpr char16_t OtherRecordsFile[] = u"其他文件夹中的历史记录.txt";
// "数据文件夹：" and the program folder, for the about box and the options dialog.
QString DataFolderText();

// The data folders below the program folder.
namespace DataFolder {
inline constexpr char16_t History[] = u"历史记录/";
inline constexpr char16_t AdvancedRecords[] = u"aqr/";
inline constexpr char16_t Names[] = u"文本[姓名]文件/";
inline constexpr char16_t Questions[] = u"题目文件/";
inline constexpr char16_t Templates[] = u"模板/";
inline constexpr char16_t Pictures[] = u"图片列表/";
inline constexpr char16_t PublicPictures[] = u"图片列表/Public/";
inline constexpr char16_t Sounds[] = u"Sounds/";
} // namespace DataFolder

// ProgramFolder() + the relative path.
QString ProgramPath(QStringView relative);

// Creates the data folders that do not exist yet.
void CreateDataFolders();

// The scratch folder outside the program folder, with a trailing '/': a folder of this run under the
// system temp directory, created fresh with a unique name, owned by the user and closed to others (0700),
// removed at exit. "" when no such folder can be made (the caller then skips its step).
QString ScratchFolder();

// True when a file can be created in the folder (tried with a temporary file that is removed at once).
bool IsFolderWritable(const QString& folder);
// The start-up message for a program folder that cannot be written, naming it.
QString ProgramFolderNotWritableText();

// The data files the program replaces through a temporary file beside them.
QStringList ProgramDataFileNames();
// Removes what a save cut short (a crash, a kill) left behind: regular files named after a data file of
// the program folder, or an advanced record in aqr/, followed by '.' and six letters or digits (the
// temporary name of the atomic writer). Links and every other name are left alone. Returns the paths
// removed.
QStringList RemoveTemporaryLeftovers();
