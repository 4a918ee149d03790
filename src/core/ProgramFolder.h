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

// The scratch folder outside the program folder (under the system temp directory).
QString ScratchFolder();
