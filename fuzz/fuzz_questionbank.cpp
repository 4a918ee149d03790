// The question-bank readers as the draw uses them, on a .docx and an .xlsx: a whole package when the
// input starts with "PK", otherwise the input as the document body (with a table the bank expects
// around it when it has none) and as the worksheet of a small workbook. Every read ends with a table or
// a message naming the file; every key of a table is found again.
#include "office/OoxmlPackage.h"
#include "sources/QuestionBank.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray Types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
QByteArray rels(const char* target)
{
    return QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"") +
           target + "\"/></Relationships>";
}
const QByteArray Workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray WorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

// A body that is not a whole document goes into the cells of a two-row table of six columns.
QByteArray documentXml(const QByteArray& input)
{
    if (input.contains("<w:document"))
        return input;
    QByteArray row = "<w:tr>";
    for (int i = 0; i < 6; ++i)
        row += "<w:tc><w:p><w:r><w:t>" + input + "</w:t></w:r></w:p></w:tc>";
    row += "</w:tr>";
    return "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:tbl>" +
           row + row + "</w:tbl>" + input + "</w:body></w:document>";
}

void check(const QuestionBank::ReadResult& r)
{
    if (!r.table) {
        if (r.message.isEmpty())
            std::abort();
        return;
    }
    for (const QString& key : r.table->keys()) {
        if (!r.table->FindQuestion(key) || key.contains(u'\n') || key.contains(u'\r'))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString docx = dir.filePath(QStringLiteral("题库.docx"));
    static const QString xlsx = dir.filePath(QStringLiteral("题库.xlsx"));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith("PK")) {
        for (const QString& path : {docx, xlsx}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input) != input.size())
                std::abort();
        }
    } else {
        OoxmlPackage word = OoxmlPackage::create();
        word.writePart(QStringLiteral("[Content_Types].xml"), Types);
        word.writePart(QStringLiteral("_rels/.rels"), rels("word/document.xml"));
        word.writePart(QStringLiteral("word/document.xml"), documentXml(input));
        OoxmlPackage book = OoxmlPackage::create();
        book.writePart(QStringLiteral("[Content_Types].xml"), Types);
        book.writePart(QStringLiteral("_rels/.rels"), rels("xl/workbook.xml"));
        book.writePart(QStringLiteral("xl/workbook.xml"), Workbook);
        book.writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRels);
        book.writePart(QStringLiteral("xl/worksheets/sheet1.xml"), input);
        if (!word.save(docx) || !book.save(xlsx))
            return 0;
    }
    check(QuestionBank::ReadWordQuestionBank(docx, docx));
    check(QuestionBank::ReadExcelQuestionBank(xlsx, xlsx));
    return 0;
}
