/*
 * Opens and saves workbooks: .xlsx and .xlsm endings go straight to XlsxWorkbook, and any other
 * ending passes through a LibreOffice conversion inside a temporary folder. Opening converts the
 * file into a temporary .xlsx and loads that, while saving writes a temporary .xlsx and converts
 * it to the target. Failures fill the optional error text.
 */
#include "office/WorkbookFiles.h"

#include "office/LibreOffice.h"

#include <QFileInfo>
#include <QTemporaryDir>

bool IsLegacyWorkbook(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The comparison is case-insensitive, so "Book.XLSX" is read directly, while a path with no
    // ending counts as legacy.
    return suffix != u"xlsx" && suffix != u"xlsm";
}

std::optional<XlsxWorkbook> OpenWorkbookFile(const QString& path, QString* error)
{
    if (!IsLegacyWorkbook(path))
        return XlsxWorkbook::open(path, error);
    // This is checked first, so a missing file gets its own message instead of a conversion
    // failure.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("文件不存在：") + path;
        return std::nullopt;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        if (error)
            *error = QStringLiteral("无法创建临时文件夹：") + work.errorString();
        return std::nullopt;
    }
    const QString converted = work.filePath(QStringLiteral("workbook.xlsx"));
    if (!LibreOffice::convert(path, QStringLiteral("xlsx"), converted, error))
        return std::nullopt;
    // The workbook keeps its bytes in memory: the temporary file may go.
    return XlsxWorkbook::open(converted, error);
}

bool SaveWorkbookFile(XlsxWorkbook& workbook, const QString& path, QString* error)
{
    if (!IsLegacyWorkbook(path))
        return workbook.save(path, error);
    QTemporaryDir work;
    if (!work.isValid()) {
        if (error)
            *error = QStringLiteral("无法创建临时文件夹：") + work.errorString();
        return false;
    }
    const QString temporary = work.filePath(QStringLiteral("workbook.xlsx"));
    if (!workbook.save(temporary, error))
        return false;
    // The target format is the lowercased ending, e.g. "report.ODS" gives "ods".
    return LibreOffice::convert(temporary, QFileInfo(path).suffix().toLower(), path, error);
}
