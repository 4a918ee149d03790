#pragma once

#include <QString>

// The folder of the executable, with a trailing '/'. Every data file lives below it.
QString ProgramFolder();
// Tests (and tools) point the program at another folder.
void SetProgramFolder(const QString& folder);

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
