#pragma once

#include "office/XlsxWorkbook.h"

#include <QString>

#include <optional>

// Workbooks in any format the spreadsheet dialogs offer. .xlsx and .xlsm are read and written
// directly; .xls (and .ods, .et, ...) go through LibreOffice: converted into a temporary .xlsx to
// be read, and converted back from one when saved.

// True when the file needs LibreOffice to be read or written.
bool IsLegacyWorkbook(const QString& path);

std::optional<XlsxWorkbook> OpenWorkbookFile(const QString& path, QString* error = nullptr);

// Saves the workbook at path in the format its ending names.
bool SaveWorkbookFile(XlsxWorkbook& workbook, const QString& path, QString* error = nullptr);
