// The .xlsx reader on any bytes. A compressed package hides most of its XML from mutations, so the
// first byte chooses what the rest is:
//   0 (and anything else): a whole .xlsx file;
//   1: the worksheet XML of a small workbook;
//   2: its shared strings XML;
//   3: a number format code, applied to a few values.
// Every sheet is then read whole (shown texts, values, rich text) and written to once.
#include "office/NumberFormat.h"
#include "office/OoxmlPackage.h"
#include "office/XlsxWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// These are the fixed parts of a minimal package with one sheet named "S". Mode 1 replaces the
// worksheet part with the fuzzed bytes, and mode 2 replaces the shared strings part.
const QByteArray Types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
const QByteArray Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const QByteArray Workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray WorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
// Cell style 1 uses the custom date-time format 164 and the bold red font. Style 2 uses format
// 165, which shows negatives in red parentheses. Styles 3 and 4 use built-in format ids 10 and 49.
const QByteArray Styles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d h:mm\"/><numFmt numFmtId=\"165\" "
    "formatCode=\"#,##0.00_);[Red](#,##0.00)\"/></numFmts>"
    "<fonts><font><b/><color rgb=\"FFFF0000\"/><sz val=\"12\"/></font><font><i/><color theme=\"3\" "
    "tint=\"0.5\"/></font></fonts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\" fontId=\"1\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"10\"/><xf numFmtId=\"49\"/></cellXfs></styleSheet>";
// A1 and D1 point at shared strings 0 and 1, and B1 and C1 use styles 1 and 2, so the default
// sheet reaches both the string table and the number formats.
const QByteArray Sheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>45306.5</v></c>"
    "<c r=\"C1\" s=\"2\"><v>-1234.5</v></c><c r=\"D1\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>";
// String 0 is plain text and string 1 is a rich run with bold, so html() has formatting to render.
const QByteArray Shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si>"
                          "<si><r><rPr><b/></rPr><t>b</t></r></si></sst>";

// A workbook that does not open, or a sheet that does not load, is skipped without failing. Only
// crashes and sanitizer reports count as findings.
void readEverything(const QString& path)
{
    QString error;
    auto wb = XlsxWorkbook::open(path, &error);
    if (!wb)
        return;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        XlsxSheet* sheet = wb->sheet(i, &error);
        if (!sheet)
            continue;
        // The caps bound the work for a sheet that claims a huge extent: at most 200 × 30 = 6000
        // cells per sheet, each read three ways.
        const int rows = std::min(sheet->lastRow(), 200);
        const int columns = std::min(sheet->lastColumn(), 30);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                (void)sheet->text(r, c);
                (void)sheet->value(r, c);
                (void)sheet->html(r, c);
            }
        }
        // Each sheet gets one write just past the read area in each direction, so setText adds a
        // row and setNumber adds a column. xml() then serializes the changed sheet.
        sheet->setText(rows + 1, 1, QStringLiteral("x"));
        sheet->setNumber(1, columns + 1, 1.5);
        (void)sheet->xml();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input.xlsx"));
    // An empty input has no mode byte, so there is nothing to do.
    if (size == 0)
        return 0;
    // Only 1, 2 and 3 pick a special path; 0 and every other value from 4 to 255 take the
    // whole-file path.
    const int mode = data[0];
    // Here size is at least 1, so size - 1 is never negative; a one-byte input gives an empty
    // payload.
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    if (mode == 3) {
        // The format code is the payload decoded as UTF-8. The values below span zero, negatives,
        // fractions, a float with a long binary tail, large and tiny magnitudes, and a date serial
        // with a time part.
        const NumberFormat format(QString::fromUtf8(input));
        for (const double v : {0.0, 1.0, -1.5, 0.25, 69.40000000000001, 45306.75, 1e15, -1e-9, 2958465.9})
            (void)format.format(v);
        (void)format.formatText(QStringLiteral("文本"));
        return 0;
    }
    if (mode == 1 || mode == 2) {
        // The package is built in memory from the fixed parts and the payload. It is written to
        // the same path as mode 0; if the save fails, the input is dropped quietly.
        OoxmlPackage package = OoxmlPackage::create();
        package.writePart(QStringLiteral("[Content_Types].xml"), Types);
        package.writePart(QStringLiteral("_rels/.rels"), Rels);
        package.writePart(QStringLiteral("xl/workbook.xml"), Workbook);
        package.writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRels);
        package.writePart(QStringLiteral("xl/styles.xml"), Styles);
        package.writePart(QStringLiteral("xl/worksheets/sheet1.xml"), mode == 1 ? input : Sheet);
        package.writePart(QStringLiteral("xl/sharedStrings.xml"), mode == 2 ? input : Shared);
        if (!package.save(path))
            return 0;
    } else {
        // A file that cannot be opened is skipped. The write result is not checked, since a short
        // file is just another input for the reader.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(input);
        f.close();
    }
    readEverything(path);
    return 0;
}
