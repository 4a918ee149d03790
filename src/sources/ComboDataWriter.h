#pragma once

#include "sources/ComboDataFormat.h"

#include <QString>

#include <functional>

// Writing the combined data: the four files in the program folder that together describe one import
// (the rows, their actions, the field names and where they came from). They are replaced as one set:
// all four are written to temporary files first and only then renamed over the old ones; when any
// step fails, the files already renamed get their old contents back, so the old set stays whole.
namespace ComboDataWriter {

using ComboDataFormat::ActionsFile;
using ComboDataFormat::RowsFile;
inline constexpr const char16_t* FieldsFile = ComboDataFormat::FieldNamesFile;
inline constexpr const char16_t* SourceFile = ComboDataFormat::SourceInfoFile;

// The texts of the four files, each written as the program's text files are (GBK, CR LF, a final
// CR LF).
struct ComboDataSet
{
    QString rows;    // one candidate per line
    QString actions; // one action line per row
    QString fields;  // the field names joined by "|"
    QString source;  // the workbook's path, CR LF, the worksheet's name
};

// Replaces the four files in folder (with a trailing '/'). False with a Chinese message naming the
// file that failed in *error; the old files are then as they were and no temporary file is left.
bool Write(const QString& folder, const ComboDataSet& set, QString* error = nullptr);

// Test seam: called before each step (Temporary: writing file i's temporary copy; Backup: keeping the
// old file i; Replace: renaming file i into place); returning true makes that step fail.
enum class Step { Temporary, Backup, Replace };
using FaultHook = std::function<bool(Step step, int file)>;
void SetFaultHookForTesting(FaultHook hook);

} // namespace ComboDataWriter
