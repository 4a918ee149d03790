#pragma once

#include "office/XlsxSheet.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class OoxmlPackage;
struct XlsxBookData;

// An .xlsx workbook: its worksheets in workbook order, read lazily, and written back keeping every
// part that was not changed byte for byte. Changed sheets are written whole; texts go into the
// sheet as inline strings, so the shared strings stay as they were.
class XlsxWorkbook
{
public:
    // Cell styles of workbooks made by create().
    static constexpr int NormalStyle = 0;
    static constexpr int BoldStyle = 1;
    static constexpr int WrapStyle = 2; // wrapped text, aligned to the top

    XlsxWorkbook(XlsxWorkbook&&) noexcept;
    XlsxWorkbook& operator=(XlsxWorkbook&&) noexcept;
    ~XlsxWorkbook();

    // Opens an .xlsx file; nothing on failure, with the reason in *error.
    static std::optional<XlsxWorkbook> open(const QString& path, QString* error = nullptr);
    // A new workbook with empty worksheets of these names (at least one: "Sheet1" when none given).
    // Names the spreadsheet would refuse are mended: []:*?/\ become "_", at most 31 characters,
    // a repeated name gets "(2)", "(3)"...
    static XlsxWorkbook create(const QStringList& sheetNames);

    int sheetCount() const;
    QStringList sheetNames() const;
    // Index of the worksheet of that name (compared without case as the spreadsheet does); -1 if none.
    int sheetIndex(const QString& name) const;
    // Worksheets by 0-based index or by name; nullptr (and *error) when missing or unreadable.
    XlsxSheet* sheet(int index, QString* error = nullptr);
    XlsxSheet* sheet(const QString& name, QString* error = nullptr);

    bool isDate1904() const;
    bool isModified() const;
    // Writes the workbook to path (which may be the file it was opened from).
    bool save(const QString& path, QString* error = nullptr);

private:
    XlsxWorkbook();
    struct Impl;
    std::unique_ptr<Impl> d;
};
