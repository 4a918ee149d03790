#pragma once

#include <QString>

// The folder every data file lives below, with a trailing '/': the folder of the executable unless
// SetUpProgramFolder chose the user's data folder for an installed program.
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
// At start-up: chooses the program folder for this run and, when it is not the install folder, seeds
// it. Returns the message for what could not be copied, "" when nothing went wrong.
QString SetUpProgramFolder();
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
