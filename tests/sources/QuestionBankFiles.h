#pragma once

// Question banks made by the tests: a .docx whose table rows are given as cell XML (with one
// picture the cells can show), and an .xlsx written by our own workbook writer.

#include "office/OoxmlPackage.h"
#include "office/XlsxWorkbook.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace QuestionBankFiles {

inline const QByteArray WordNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                 "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                 "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";

// A 4 x 4 red PNG.
inline const QByteArray RedPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAACXBIWXMAAA7EAAAOxAGVKw4bAAAAEElEQVQImWP8z4AATAxEcQAz0QEH1mUzKgAA"
    "AABJRU5ErkJggg==");

// A paragraph of one run; the text is XML already.
inline QByteArray para(const QByteArray& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// A paragraph showing the bank's picture.
inline QByteArray pictureParagraph()
{
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"190500\" cy=\"190500\"/><a:graphic><a:graphicData>"
           "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill>"
           "<a:blip r:embed=\"rIdPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></w:r></w:p>";
}

// A row of cells, each given as its block content (paragraphs); plain texts become one paragraph.
inline QByteArray row(const QList<QByteArray>& cells)
{
    QByteArray out = "<w:tr>";
    for (const QByteArray& c : cells)
        out += "<w:tc>" + (c.startsWith("<w:") ? c : para(c)) + "</w:tc>";
    return out + "</w:tr>";
}

// Writes a .docx whose body is the XML given (tables and paragraphs).
inline bool writeDocx(const QString& path, const QByteArray& body)
{
    OoxmlPackage package = OoxmlPackage::create();
    package.writePart(QStringLiteral("[Content_Types].xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" "
                      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                      "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    package.writePart(QStringLiteral("_rels/.rels"),
                      "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    package.writePart(QStringLiteral("word/_rels/document.xml.rels"),
                      "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rIdPic\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/image\" Target=\"media/image1.png\"/></Relationships>");
    package.writePart(QStringLiteral("word/media/image1.png"), RedPng);
    package.writePart(QStringLiteral("word/document.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + WordNs +
                          "><w:body>" + body + "<w:p/><w:sectPr/></w:body></w:document>");
    return package.save(path);
}

// A table of the rows (XML of row()).
inline QByteArray table(const QList<QByteArray>& rows)
{
    QByteArray out = "<w:tbl>";
    for (const QByteArray& r : rows)
        out += r;
    return out + "</w:tbl>";
}

// The heading row of the templates.
inline QByteArray headingRow()
{
    return row({"题号", "题目", "正确答案", "解析", "分值", "限时"});
}

// Writes an .xlsx whose first sheet holds the rows (row 1 first) as texts (UTF-8); "" leaves a cell empty.
inline bool writeXlsx(const QString& path, const QList<QList<QByteArray>>& rows)
{
    XlsxWorkbook book = XlsxWorkbook::create({QStringLiteral("题库"), QStringLiteral("其它")});
    XlsxSheet* sheet = book.sheet(0);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].isEmpty())
                sheet->setText(r + 1, c + 1, QString::fromUtf8(rows[r][c]));
        }
    }
    book.sheet(1)->setText(2, 1, QStringLiteral("不是题库"));
    return book.save(path);
}

} // namespace QuestionBankFiles
