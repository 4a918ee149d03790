// Documents made by another program (LibreOffice) read right, and documents we write open in it.
#include "office/DocxDocument.h"
#include "office/DocxTemplates.h"
#include "office/LibreOffice.h"
#include "OfficeTestHelpers.h"
#include "office/OoxmlPackage.h"
#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A 4 x 4 red PNG.
const QByteArray RedPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAACXBIWXMAAA7EAAAOxAGVKw4bAAAAEElEQVQImWP8z4AATAxEc"
    "QAz0QEH1mUzKgAAAABJRU5ErkJggg==";

// A text document in LibreOffice's flat XML format: a placeholder whose parts carry different
// formatting (so the word processor writes them as three runs), and a question-bank table
// whose question cell holds bold red text and a picture.
QByteArray flatTextFixture()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
           "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
           "<office:automatic-styles>"
           "<style:style style:name=\"RedBold\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\" "
           "style:font-weight-asian=\"bold\" fo:color=\"#ff0000\"/></style:style>"
           "<style:style style:name=\"Bold\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\" "
           "style:font-weight-asian=\"bold\"/></style:style>"
           "<style:style style:name=\"Italic\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\" "
           "style:font-style-asian=\"italic\"/></style:style>"
           "</office:automatic-styles>"
           "<office:body><office:text>"
           "<text:p>项目：[DWL<text:span text:style-name=\"Bold\">项目</text:span>"
           "<text:span text:style-name=\"Italic\">名称]</text:span></text:p>"
           "<table:table table:name=\"题库\"><table:table-column table:number-columns-repeated=\"3\"/>"
           "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>题号</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"string\"><text:p>题目</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"string\"><text:p>分值</text:p></table:table-cell></table:table-row>"
           "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>1</text:p><text:p>选择题</text:p>"
           "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>普通"
           "<text:span text:style-name=\"RedBold\">红色粗体</text:span>"
           "<draw:frame draw:name=\"图片1\" text:anchor-type=\"as-char\" svg:width=\"0.4cm\" svg:height=\"0.4cm\">"
           "<draw:image><office:binary-data>" +
           RedPngBase64 +
           "</office:binary-data></draw:image></draw:frame></text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"string\"><text:p>5分</text:p></table:table-cell></table:table-row>"
           "</table:table>"
           "<text:p>结果：[DWL抽取<text:span text:style-name=\"Bold\">结果]</text:span></text:p>"
           "</office:text></office:body></office:document>";
}

// Opens the package at path and returns the named part's bytes, or an empty QByteArray both when
// the package fails to open and when the part is missing, so callers cannot tell those cases
// apart.
QByteArray part(const QString& path, const QString& name)
{
    std::optional<OoxmlPackage> package = OoxmlPackage::open(path);
    return package ? package->readPart(name).value_or(QByteArray()) : QByteArray();
}

} // namespace

TEST(DocxLibreOffice, DocumentMadeByLibreOfficeReadsAndEditsRight)
{
    // Skipping instead of failing lets the suite pass on machines without soffice, since every
    // step below needs it.
    if (!LibreOffice::isAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempProgramFolder dir;
    // The fixture goes in as flat ODF text, and LibreOffice itself writes the .docx, so the
    // document under test comes from its writer and not ours.
    dir.writeBytes(QStringLiteral("bank.fodt"), flatTextFixture());
    const QString path = dir.file(QStringLiteral("bank.docx"));
    QString error;
    ASSERT_TRUE(LibreOffice::convert(dir.file(QStringLiteral("bank.fodt")), QStringLiteral("docx"), path, &error))
        << error.toStdString();

    std::optional<DocxDocument> doc = DocxDocument::open(path, &error);
    ASSERT_TRUE(doc.has_value()) << error.toStdString();
    ASSERT_EQ(doc->tableCount(), 1);
    // Indices are 1-based; two rows are the header plus one question row, and three columns come
    // from number-columns-repeated="3".
    EXPECT_EQ(doc->rowCount(1), 2);
    EXPECT_EQ(doc->columnCount(1), 3);
    EXPECT_EQ(doc->cellFirstParagraphText(1, 2, 1), QStringLiteral("1"));
    // The first cell holds two paragraphs, "1" and "选择题", which cellText joins with "\r\n", while
    // cellFirstParagraphText above returns only "1".
    EXPECT_EQ(doc->cellText(1, 2, 1), QStringLiteral("1\r\n选择题"));
    EXPECT_EQ(doc->cellText(1, 2, 3), QStringLiteral("5分"));

    // Bold red text and the picture both reach the HTML.
    const QString html = doc->cellHtml(1, 2, 2);
    // The red bold text is located first, and the nearest span opening before it is then found, so
    // that its style attribute can be checked.
    const qsizetype red = html.indexOf(QStringLiteral("红色粗体"));
    ASSERT_NE(red, -1) << html.toStdString();
    const qsizetype span = html.lastIndexOf(QLatin1String("<span style=\""), red);
    ASSERT_NE(span, -1);
    // The slice runs from the start of that span up to the red text, so it holds the full style
    // attribute plus the closing quote and bracket.
    const QString style = html.mid(span, red - span);
    EXPECT_TRUE(style.contains(QLatin1String("font-weight:700"))) << style.toStdString();
    EXPECT_TRUE(style.contains(QLatin1String("color:#ff0000"))) << style.toStdString();
    const qsizetype img = html.indexOf(QLatin1String("<img src=\"data:image/png;base64,"));
    ASSERT_NE(img, -1) << html.toStdString();
    // The base64 payload starts just past the comma after "base64" and ends at the closing quote
    // of the src attribute.
    const qsizetype dataStart = html.indexOf(u',', img) + 1;
    const QByteArray picture =
        QByteArray::fromBase64(html.mid(dataStart, html.indexOf(u'"', dataStart) - dataStart).toLatin1());
    // Checking the PNG signature shows the picture's bytes survived the round trip through
    // LibreOffice and HTML, not just that an img tag was emitted.
    EXPECT_TRUE(picture.startsWith("\x89PNG\r\n\x1a\n"));

    // The placeholder really is split into runs in the file, and is still found and replaced.
    const QByteArray xml = part(path, QStringLiteral("word/document.xml"));
    // The three differently formatted pieces "[DWL", "项目" and "名称]" are written as separate runs,
    // so the whole placeholder never appears as one string in the raw XML.
    EXPECT_FALSE(xml.contains("[DWL项目名称]"));
    // paragraphTexts joins the runs, so the first paragraph reads as one string even though the
    // file splits it.
    EXPECT_EQ(doc->paragraphTexts().value(0), QStringLiteral("项目：[DWL项目名称]"));
    EXPECT_EQ(doc->replaceAll(QStringLiteral("[DWL项目名称]"), QStringLiteral("期末考试")), 1);
    // The second placeholder is also split, into "[DWL抽取" and a bold "结果]", so this checks a
    // search across a run boundary without replacing anything.
    EXPECT_TRUE(doc->findText(QStringLiteral("[DWL抽取结果]")));
    doc->insertTable({{QStringLiteral("序号"), QStringLiteral("姓名")}, {QStringLiteral("1"), QStringLiteral("张三")}});
    doc->formatTables(true);
    const QString edited = dir.file(QStringLiteral("edited.docx"));
    ASSERT_TRUE(doc->save(edited, &error)) << error.toStdString();

    std::optional<DocxDocument> back = DocxDocument::open(edited, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    EXPECT_EQ(back->paragraphTexts().value(0), QStringLiteral("项目：期末考试"));
    // The inserted table adds to the one from LibreOffice; its row 2, column 2 holds "张三".
    EXPECT_EQ(back->tableCount(), 2);
    EXPECT_EQ(back->cellText(2, 2, 2), QStringLiteral("张三"));
    // The test expects the edits, including formatTables, to leave the styles part byte-for-byte
    // as LibreOffice wrote it.
    EXPECT_EQ(part(edited, QStringLiteral("word/styles.xml")), part(path, QStringLiteral("word/styles.xml")));

    // LibreOffice opens the edited file again.
    ASSERT_TRUE(LibreOffice::convert(edited, QStringLiteral("pdf"), dir.file(QStringLiteral("edited.pdf")), &error))
        << error.toStdString();
    // A successful PDF export that starts with the "%PDF" signature shows LibreOffice could open
    // our edited file.
    EXPECT_TRUE(dir.readBytes(QStringLiteral("edited.pdf")).startsWith("%PDF"));
}

TEST(DocxLibreOffice, WrittenDocumentsOpenInLibreOffice)
{
    if (!LibreOffice::isAvailable())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempProgramFolder dir;
    // Bold, size and alignment are set before typeText, and the test relies on them applying to
    // the text typed afterwards; the two heading lines are bold, 14 point and centred.
    DocxDocument doc = DocxDocument::create();
    doc.setBold(true);
    doc.setFontSize(14);
    doc.setAlignment(DocxAlignment::Center);
    doc.typeText(QStringLiteral("随机抽取器\r\n抽取结果\r\n"));
    doc.setBold(false);
    doc.setFontSize(12);
    doc.setAlignment(DocxAlignment::Left);
    QString records;
    for (int i = 1; i <= 80; ++i)
        records += QStringLiteral("%1☆2026-01-01 08:00☆抽文本(名字)☆名单☆学生%1\r\n").arg(i, 2, 10, QLatin1Char('0'));
    doc.typeText(records);
    doc.setHeaderText(QStringLiteral("页眉标题"));
    doc.addPageNumberFooter();
    doc.appendTable({{QStringLiteral("序号"), QStringLiteral("姓名")}, {QStringLiteral("1"), QStringLiteral("张三")}});
    ASSERT_TRUE(doc.save(dir.file(QStringLiteral("simple.docx"))));
    // The loop below expects this to have written TiMu.docx and PrintMB.docx into the same folder.
    ASSERT_TRUE(MakeDocxTemplates(dir.path()));

    QString error;
    // EXPECT rather than ASSERT lets every document be tried even if one fails; error is shared,
    // so a message may come from an earlier conversion.
    for (const char* name : {"simple", "TiMu", "PrintMB"}) {
        const QString base = QString::fromUtf8(name);
        EXPECT_TRUE(LibreOffice::convert(dir.file(base + QStringLiteral(".docx")), QStringLiteral("pdf"),
                                         dir.file(base + QStringLiteral(".pdf")), &error))
            << name << ": " << error.toStdString();
        EXPECT_TRUE(dir.readBytes(base + QStringLiteral(".pdf")).startsWith("%PDF")) << name;
    }

    // LibreOffice understood the header, the page fields of the footer and the table.
    ASSERT_TRUE(LibreOffice::convert(dir.file(QStringLiteral("simple.docx")), QStringLiteral("fodt"),
                                     dir.file(QStringLiteral("simple.fodt")), &error))
        << error.toStdString();
    // Converting back to flat ODF turns LibreOffice's reading of our file into searchable XML
    // elements.
    const QByteArray flat = dir.readBytes(QStringLiteral("simple.fodt"));
    EXPECT_TRUE(flat.contains("页眉标题"));
    EXPECT_TRUE(flat.contains("<text:page-number"));
    EXPECT_TRUE(flat.contains("<text:page-count"));
    // The footer text "第 " is expected next to the page number and page count fields.
    EXPECT_TRUE(flat.contains("第 "));
    EXPECT_TRUE(flat.contains("<table:table "));
    // The last record appearing shows all 80 typed lines survived the conversion.
    EXPECT_TRUE(flat.contains("学生80"));
}
