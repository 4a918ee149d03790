#include "office/DocxDocument.h"
#include "office/DocxNumbering.h"
#include "office/DocxTemplates.h"
#include "OfficeTestHelpers.h"
#include "office/OoxmlPackage.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QByteArray WordNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                          "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"";

// A 4 x 4 red PNG.
const QByteArray RedPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAACXBIWXMAAA7EAAAOxAGVKw4bAAAAEElEQVQImWP8z4AATAxEcQAz0QEH1mUzKgAA"
    "AABJRU5ErkJggg==");

// Writes a .docx whose body is the given XML, with optional styles, one picture (rIdPic) and
// one default header (rIdHdr) holding headerBody.
QString writeDocx(const TempProgramFolder& dir, const QString& name, const QByteArray& body,
                  const QByteArray& styles = {}, const QByteArray& headerBody = {}, const QByteArray& numbering = {})
{
    OoxmlPackage package = OoxmlPackage::create();
    QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    package.writePart(QStringLiteral("[Content_Types].xml"), types);
    package.writePart(
        QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rIdPic\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/image\" Target=\"media/image1.png\"/>";
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rIdSty\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/styles\" Target=\"styles.xml\"/>";
        package.writePart(QStringLiteral("word/styles.xml"), "<w:styles " + WordNs + ">" + styles + "</w:styles>");
    }
    if (!headerBody.isEmpty()) {
        rels += "<Relationship Id=\"rIdHdr\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/header\" Target=\"header1.xml\"/>";
        package.writePart(QStringLiteral("word/header1.xml"), "<w:hdr " + WordNs + ">" + headerBody + "</w:hdr>");
    }
    if (!numbering.isEmpty()) {
        rels += "<Relationship Id=\"rIdNum\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/numbering\" Target=\"numbering.xml\"/>";
        package.writePart(QStringLiteral("word/numbering.xml"),
                          "<w:numbering " + WordNs + ">" + numbering + "</w:numbering>");
    }
    rels += "</Relationships>";
    package.writePart(QStringLiteral("word/_rels/document.xml.rels"), rels);
    package.writePart(QStringLiteral("word/media/image1.png"), RedPng);
    const QByteArray sect =
        headerBody.isEmpty()
            ? QByteArray("<w:sectPr/>")
            : QByteArray("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHdr\"/></w:sectPr>");
    package.writePart(QStringLiteral("word/document.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + WordNs +
                          "><w:body>" + body + sect + "</w:body></w:document>");
    const QString path = dir.file(name);
    QString error;
    EXPECT_TRUE(package.save(path, &error)) << error.toStdString();
    return path;
}

QByteArray part(const QString& path, const QString& name)
{
    std::optional<OoxmlPackage> package = OoxmlPackage::open(path);
    if (!package)
        return {};
    return package->readPart(name).value_or(QByteArray());
}

DocxDocument openOrDie(const QString& path)
{
    QString error;
    std::optional<DocxDocument> doc = DocxDocument::open(path, &error);
    EXPECT_TRUE(doc.has_value()) << error.toStdString();
    return doc ? std::move(*doc) : DocxDocument::create();
}

QByteArray cell(const QByteArray& content, const QByteArray& tcPr = {})
{
    return "<w:tc>" + (tcPr.isEmpty() ? QByteArray() : "<w:tcPr>" + tcPr + "</w:tcPr>") + content + "</w:tc>";
}

QByteArray para(const QByteArray& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

} // namespace

TEST(DocxDocument, WrittenDocumentReadsBackTheSameTexts)
{
    TempProgramFolder dir;
    DocxDocument doc = DocxDocument::create();
    doc.setBold(true);
    doc.setFontSize(14);
    doc.setAlignment(DocxAlignment::Center);
    doc.typeText(QStringLiteral("随机抽取器"));
    doc.typeParagraph();
    doc.typeText(QStringLiteral("抽取结果"));
    doc.typeParagraph();
    doc.setBold(false);
    doc.setFontSize(12);
    doc.setAlignment(DocxAlignment::Left);
    // A control character XML cannot carry is dropped.
    doc.typeText(QStringLiteral("01☆2026-01-01 08:00☆\x01张三\r\n02☆2026-01-01 08:01☆李四 & <王五>\r\n\r\n尾\t注"));
    doc.setHeaderText(QStringLiteral("随机抽取器"));
    doc.addPageNumberFooter();
    doc.appendTable({{QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("备注")},
                     {QStringLiteral("1"), QStringLiteral("张三"), QStringLiteral("第一行\n第二行")},
                     {QStringLiteral("2")}});
    const QString path = dir.file(QStringLiteral("out.docx"));
    QString error;
    ASSERT_TRUE(doc.save(path, &error)) << error.toStdString();

    DocxDocument back = openOrDie(path);
    EXPECT_EQ(back.paragraphTexts(), (QStringList{QStringLiteral("随机抽取器"), QStringLiteral("抽取结果"),
                                                  QStringLiteral("01☆2026-01-01 08:00☆张三"),
                                                  QStringLiteral("02☆2026-01-01 08:01☆李四 & <王五>"), QString(),
                                                  QStringLiteral("尾\t注"), QString()}));
    EXPECT_EQ(back.headerText(), QStringLiteral("随机抽取器"));
    EXPECT_EQ(back.footerText(), QStringLiteral("第 1 页 共 1 页"));
    ASSERT_EQ(back.tableCount(), 1);
    EXPECT_EQ(back.rowCount(1), 3);
    EXPECT_EQ(back.columnCount(1), 3);
    EXPECT_EQ(back.cellText(1, 2, 2), QStringLiteral("张三"));
    EXPECT_EQ(back.cellText(1, 2, 3), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(back.cellText(1, 3, 3), QString()); // padded
    EXPECT_TRUE(back.hasCell(1, 3, 3));
    EXPECT_NE(back.cellHtml(1, 1, 1).indexOf(QLatin1String("font-weight:700")), -1); // grey bold heading row

    const QByteArray xml = part(path, QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.contains("<w:sz w:val=\"28\"/>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<w:jc w:val=\"center\"/>"));
    EXPECT_TRUE(xml.contains("w:fill=\"E6E6E6\""));
    // The body never ends with a table.
    EXPECT_TRUE(xml.contains("</w:tbl><w:p")) << xml.right(600).constData();
    const QByteArray footer = part(path, QStringLiteral("word/footer1.xml"));
    EXPECT_TRUE(footer.contains(" PAGE ") && footer.contains(" NUMPAGES "));
    EXPECT_TRUE(part(path, QStringLiteral("[Content_Types].xml")).contains("/word/footer1.xml"));
}

TEST(DocxDocument, GridHandlesSpansMergesShortRowsAndNestedTables)
{
    TempProgramFolder dir;
    const QByteArray nested = "<w:tbl><w:tr>" + cell(para("内层")) + "</w:tr></w:tbl><w:p/>";
    const QByteArray body = "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>"
                            "<w:tr>" +
                            cell(para("A1")) + cell(para("B1-C1"), "<w:gridSpan w:val=\"2\"/>") +
                            "</w:tr>"
                            "<w:tr>" +
                            cell(para("A2"), "<w:vMerge w:val=\"restart\"/>") + cell(para("B2")) + cell(nested) +
                            "</w:tr>"
                            "<w:tr>" +
                            cell("<w:p/>", "<w:vMerge/>") + cell(para("B3")) +
                            "</w:tr>"
                            "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" +
                            cell(para("B4")) +
                            "</w:tr>"
                            "</w:tbl>" +
                            para("after") + "<w:tbl><w:tr>" + cell(para("second")) + "</w:tr></w:tbl><w:p/>";
    DocxDocument doc = openOrDie(writeDocx(dir, QStringLiteral("grid.docx"), body));

    EXPECT_EQ(doc.tableCount(), 2); // the nested table belongs to its cell
    EXPECT_EQ(doc.rowCount(1), 4);
    EXPECT_EQ(doc.columnCount(1), 3);
    const struct
    {
        int row, column;
        const char* text;
    } cases[] = {
        {1, 2, "B1-C1"},    {1, 3, "B1-C1"}, // a spanning cell answers for each of its columns
        {3, 1, "A2"},                        // a merged cell answers for every row it covers
        {2, 3, "内层\r\n"},                  // nested table: its paragraphs, then the cell's own
        {4, 1, ""},                          // gridBefore leaves the first column empty
        {4, 2, "B4"},       {3, 3, ""},      {9, 1, ""}, {1, 9, ""}, {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.cellText(1, c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    EXPECT_FALSE(doc.hasCell(1, 4, 1));
    EXPECT_FALSE(doc.hasCell(1, 3, 3));
    EXPECT_EQ(doc.cellFirstParagraphText(1, 2, 3), QStringLiteral("内层"));
    EXPECT_EQ(doc.cellText(2, 1, 1), QStringLiteral("second"));
    EXPECT_EQ(doc.cellText(3, 1, 1), QString());
    EXPECT_NE(doc.cellHtml(1, 2, 3).indexOf(QLatin1String("<table")), -1);
    EXPECT_EQ(doc.paragraphTexts(), (QStringList{QStringLiteral("after"), QString()}));
}

TEST(DocxDocument, CellTextsFollowWhatTheReaderSees)
{
    TempProgramFolder dir;
    const QByteArray key =
        "<w:p><w:r><w:t>1</w:t></w:r><w:r><w:br/><w:t>行</w:t></w:r></w:p><w:p><w:r><w:t>选择题</w:t></w:r></w:p>";
    const QByteArray tricky =
        "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
        "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r>"
        "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins><w:r><w:t>new</w:t></w:r></w:ins>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar "
        "w:fldCharType=\"end\"/></w:r>"
        "<w:hyperlink r:id=\"x\"><w:r><w:t xml:space=\"preserve\"> link </w:t></w:r></w:hyperlink>"
        "<w:r><w:br w:type=\"page\"/><w:t>&lt;&amp;&gt;</w:t></w:r></w:p>";
    const QByteArray body = "<w:tbl><w:tr>" + cell(key) + cell(tricky) +
                            cell("<w:sdt><w:sdtContent>" + para("控件") + "</w:sdtContent></w:sdt>") +
                            "</w:tr></w:tbl><w:p/>";
    DocxDocument doc = openOrDie(writeDocx(dir, QStringLiteral("texts.docx"), body));
    EXPECT_EQ(doc.cellFirstParagraphText(1, 1, 1), QStringLiteral("1\n行"));
    EXPECT_EQ(doc.cellText(1, 1, 1), QStringLiteral("1\n行\r\n选择题"));
    EXPECT_EQ(doc.cellText(1, 1, 2), QStringLiteral("a\tbnew7 link <&>"));
    EXPECT_EQ(doc.cellText(1, 1, 3), QStringLiteral("控件"));
}

TEST(DocxDocument, CellHtmlCarriesFormattingAndPictures)
{
    TempProgramFolder dir;
    const QByteArray styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:rPr><w:sz "
        "w:val=\"21\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Base\"><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:basedOn w:val=\"Base\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Centred\"><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:style>";
    const QByteArray picture =
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"190500\" cy=\"95250\"/><a:graphic><a:graphicData><pic:pic "
        "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip "
        "r:embed=\"rIdPic\"/>"
        "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    const QByteArray content =
        "<w:p><w:pPr><w:pStyle w:val=\"Centred\"/></w:pPr>"
        "<w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/></w:rPr><w:t>红粗</w:t></w:r>"
        "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:i w:val=\"0\"/></w:rPr><w:t>样式</w:t></w:r>"
        "<w:r><w:rPr><w:u w:val=\"single\"/><w:sz w:val=\"21\"/><w:vertAlign w:val=\"superscript\"/>"
        "<w:highlight "
        "w:val=\"yellow\"/></w:rPr><w:t>2</w:t><w:tab/><w:t>&lt;a&amp;b&gt;</w:t><w:br/><w:t>下</w:t></w:r>" +
        picture +
        "<w:r><w:drawing><a:blip r:embed=\"rIdMissing\"/></w:drawing></w:r></w:p>"
        "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:rPr><w:strike/></w:rPr><w:t>删</w:t></w:r></w:p>";
    const QByteArray body = "<w:tbl><w:tr>" + cell(content) + "</w:tr></w:tbl><w:p/>";
    DocxDocument doc = openOrDie(writeDocx(dir, QStringLiteral("html.docx"), body, styles));

    const QString html = doc.cellHtml(1, 1, 1);
    for (const char* expected :
         {"<span style=\"font-weight:700;color:#ff0000;\">红粗</span>",
          "<span style=\"font-weight:700;\">样式</span>", // Strong: bold from it, italic switched off by the run
          "text-decoration: underline;", "background-color:#ffff00;", "font-size:10.5pt;", "vertical-align:super;",
          "2\t&lt;a&amp;b&gt;<br />下", "align=\"center\"", "align=\"right\"", "line-through",
          "<img src=\"data:image/png;base64,", "width=\"20\" height=\"10\""}) {
        EXPECT_NE(html.indexOf(QString::fromUtf8(expected)), -1) << expected << "\n" << html.toStdString();
    }
    EXPECT_EQ(html.count(QLatin1String("<img")), 1); // the missing picture is left out

    // Qt's rich text takes the HTML as it is: texts, and the picture through its data: URI.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no display needed for rich text
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    struct Document : QTextDocument
    {
        using QTextDocument::loadResource;
    } text;
    text.setHtml(html);
    EXPECT_EQ(text.toPlainText(), QStringLiteral("红粗样式2\t<a&b>\n下\uFFFC\n删"));
    const qsizetype at = html.indexOf(QLatin1String("data:"));
    const QString src = html.mid(at, html.indexOf(u'"', at) - at);
    EXPECT_EQ(text.loadResource(QTextDocument::ImageResource, QUrl(src)).value<QPixmap>().size(), QSize(4, 4));

    // With a picture list the bytes are handed over once, under a resource name.
    QList<DocxPicture> pictures;
    const QString withList = doc.cellHtml(1, 1, 1, &pictures);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.front().name, QStringLiteral("docx-media:word/media/image1.png"));
    EXPECT_EQ(pictures.front().bytes, RedPng);
    EXPECT_NE(withList.indexOf(QLatin1String("<img src=\"docx-media:word/media/image1.png\"")), -1);
    doc.cellHtml(1, 1, 1, &pictures);
    EXPECT_EQ(pictures.size(), 1);
}

TEST(DocxDocument, ListParagraphsShowTheirNumbersInHtml)
{
    TempProgramFolder dir;
    const QByteArray numbering =
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
        "w:val=\"upperLetter\"/>"
        "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"chineseCounting\"/>"
        "<w:lvlText w:val=\"（%1）\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.%2\"/></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"\xef\x82\xb7\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>"
        "</w:lvlOverride></w:num>"
        "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"2\"/></w:num>";
    auto item = [](const char* numId, const char* ilvl, const QByteArray& text) {
        return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray(ilvl) + "\"/><w:numId w:val=\"" +
               QByteArray(numId) + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const QByteArray body = "<w:tbl><w:tr>" + cell(item("1", "0", "甲") + item("1", "0", "乙")) +
                            cell(item("1", "0", "丙")) + cell(item("2", "0", "重新") + item("2", "0", "再")) +
                            cell(item("3", "0", "大") + item("3", "1", "小") + item("3", "0", "大二")) +
                            cell(item("4", "0", "点") + item("9", "0", "无")) + "</w:tr></w:tbl><w:p/>";
    DocxDocument doc = openOrDie(writeDocx(dir, QStringLiteral("list.docx"), body, {}, {}, numbering));
    const struct
    {
        int column;
        std::vector<const char*> starts;
    } cases[] = {
        {1, {"A. 甲", "B. 乙"}},
        {2, {"C. 丙"}},            // lists of one definition count on from cell to cell
        {3, {"A. 重新", "B. 再"}}, // unless a list restarts
        {4, {"（一） 大", "一.1 小", "（二） 大二"}},
        {5, {"• 点", ">无"}}, // a bullet of a symbol font; an unknown list has no label
    };
    for (const auto& c : cases) {
        const QString html = doc.cellHtml(1, 1, c.column);
        for (const char* start : c.starts)
            EXPECT_TRUE(html.contains(QString::fromUtf8(start))) << start << "\n" << html.toStdString();
    }
    EXPECT_EQ(doc.cellText(1, 1, 1), QStringLiteral("甲\r\n乙")); // plain text has no labels, as in a word processor

    const struct
    {
        int value;
        const char* format;
        const char* text;
    } numbers[] = {{28, "upperLetter", "BB"},
                   {3, "lowerLetter", "c"},
                   {1994, "upperRoman", "MCMXCIV"},
                   {4, "lowerRoman", "iv"},
                   {10, "chineseCounting", "十"},
                   {21, "chineseCountingThousand", "二十一"},
                   {105, "chineseCounting", "一百零五"},
                   {3, "ideographTraditional", "丙"},
                   {12, "decimalEnclosedCircle", "⑫"},
                   {25, "decimalEnclosedCircle", "25"},
                   {5, "decimalZero", "05"},
                   {7, "none", ""},
                   {7, "unknownFormat", "7"},
                   {12, "decimalFullWidth", "１２"}};
    for (const auto& n : numbers)
        EXPECT_EQ(DocxNumbering::formatNumber(n.value, n.format), QString::fromUtf8(n.text)) << n.value << n.format;
}

TEST(DocxDocument, ReplaceAllFindsTextSplitAcrossRuns)
{
    TempProgramFolder dir;
    const QByteArray split = "<w:p><w:r><w:rPr><w:color w:val=\"00FF00\"/></w:rPr><w:t>项目：[DWL</w:t></w:r>"
                             "<w:proofErr w:type=\"spellStart\"/><w:r><w:rPr><w:b/></w:rPr><w:t>项目</w:t></w:r>"
                             "<w:r><w:rPr><w:i/></w:rPr><w:t>名称]。</w:t></w:r></w:p>";
    const QByteArray body = split + para("[dwl项目名称][DWL项目名称]") + para("[DWL项目名称]") +
                            "<w:p><w:r><w:t>[DWL</w:t><w:tab/><w:t>项目名称]</w:t></w:r></w:p>" + para("[DWL评审地点]");
    const QString path = writeDocx(dir, QStringLiteral("split.docx"), body, {}, para("页眉 [DWL项目名称]"));
    DocxDocument doc = openOrDie(path);

    EXPECT_EQ(doc.replaceAll(QStringLiteral("[DWL项目名称]"), QStringLiteral("期末<考试>&")), 5);
    EXPECT_EQ(doc.replaceAll(QStringLiteral("[DWL评审地点]"), QStringLiteral("一楼\r\n会议室")), 1);
    EXPECT_EQ(doc.replaceAll(QStringLiteral("[DWL不存在]"), QStringLiteral("x")), 0);
    const QString saved = dir.file(QStringLiteral("split-out.docx"));
    ASSERT_TRUE(doc.save(saved));

    DocxDocument back = openOrDie(saved);
    EXPECT_EQ(back.paragraphTexts(),
              (QStringList{QStringLiteral("项目：期末<考试>&。"), QStringLiteral("期末<考试>&期末<考试>&"),
                           QStringLiteral("期末<考试>&"), QStringLiteral("[DWL\t项目名称]"),
                           QStringLiteral("一楼\n会议室")}));
    EXPECT_EQ(back.headerText(), QStringLiteral("页眉 期末<考试>&"));
    // The replacement took the formatting of the run where the placeholder started.
    const QByteArray xml = part(saved, QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.contains(
        "<w:color w:val=\"00FF00\"/></w:rPr><w:t xml:space=\"preserve\">项目：期末&lt;考试&gt;&amp;</w:t>"))
        << xml.constData();
    // Parts we did not touch are copied as they were.
    EXPECT_EQ(part(saved, QStringLiteral("word/media/image1.png")), RedPng);
    EXPECT_EQ(part(saved, QStringLiteral("word/_rels/document.xml.rels")),
              part(path, QStringLiteral("word/_rels/document.xml.rels")));
}

TEST(DocxDocument, SavingWithoutChangesKeepsEveryPart)
{
    TempProgramFolder dir;
    const QString path = writeDocx(dir, QStringLiteral("same.docx"), para("原样"));
    DocxDocument doc = openOrDie(path);
    EXPECT_EQ(doc.cellText(1, 1, 1), QString());
    const QString copy = dir.file(QStringLiteral("copy.docx"));
    ASSERT_TRUE(doc.save(copy));
    for (const QString& name : OoxmlPackage::open(path)->partNames())
        EXPECT_EQ(part(copy, name), part(path, name)) << name.toStdString();
}

TEST(DocxDocument, SavesOverTheFileItWasOpenedFrom)
{
    TempProgramFolder dir;
    const QString path = writeDocx(dir, QStringLiteral("inplace.docx"), para("[DWL项目名称]"));
    DocxDocument doc = openOrDie(path);
    EXPECT_EQ(doc.replaceAll(QStringLiteral("[DWL项目名称]"), QStringLiteral("原地保存")), 1);
    QString error;
    ASSERT_TRUE(doc.save(path, &error)) << error.toStdString();
    EXPECT_EQ(openOrDie(path).paragraphTexts(), QStringList{QStringLiteral("原地保存")});
    EXPECT_EQ(part(path, QStringLiteral("word/media/image1.png")), RedPng);
}

TEST(DocxDocument, InsertTableReplacesTheFoundPlaceholder)
{
    const struct
    {
        const char* name;
        QByteArray body;
        const char* find;
        bool found;
        QStringList paragraphsAfter;
    } cases[] = {
        {"inside a paragraph",
         "<w:p><w:r><w:t>前文[DWL抽</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>取结果]后文</w:t></w:r></w:p>",
         "[DWL抽取结果]",
         true,
         {QStringLiteral("前文"), QStringLiteral("后文")}},
        {"alone in the last paragraph",
         para("标题") + para("[DWL抽取结果]"),
         "[DWL抽取结果]",
         true,
         {QStringLiteral("标题"), QString()}},
        {"inside a hyperlink",
         "<w:p><w:hyperlink w:anchor=\"m\"><w:r><w:rPr><w:i/></w:rPr><w:t>前[DWL抽取结果]后</w:t></w:r></w:hyperlink>"
         "<w:r><w:t>尾</w:t></w:r></w:p>",
         "[dwl抽取结果]",
         true,
         {QStringLiteral("前"), QStringLiteral("后尾")}},
        {"missing: table at the start", para("标题"), "[DWL抽取结果]", false, {QStringLiteral("标题")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder dir;
        DocxDocument doc = openOrDie(writeDocx(dir, QStringLiteral("t.docx"), c.body));
        EXPECT_EQ(doc.findText(QString::fromUtf8(c.find)), c.found);
        doc.insertTable(
            {{QStringLiteral("序号"), QStringLiteral("姓名")}, {QStringLiteral("1"), QStringLiteral("张三")}});
        const QString saved = dir.file(QStringLiteral("out.docx"));
        ASSERT_TRUE(doc.save(saved));
        DocxDocument back = openOrDie(saved);
        EXPECT_EQ(back.paragraphTexts(), c.paragraphsAfter);
        ASSERT_EQ(back.tableCount(), 1);
        EXPECT_EQ(back.cellText(1, 2, 2), QStringLiteral("张三"));
        const QByteArray xml = part(saved, QStringLiteral("word/document.xml"));
        EXPECT_TRUE(xml.contains("<w:tblW w:w=\"5000\" w:type=\"pct\"/><w:jc w:val=\"center\"/>")) << xml.constData();
        EXPECT_TRUE(xml.contains("<w:vAlign w:val=\"center\"/>"));
        EXPECT_TRUE(xml.contains("w:fill=\"E6E6E6\""));
        EXPECT_TRUE(xml.contains("</w:tbl><w:p"));
        EXPECT_FALSE(xml.contains("[DWL"));
        EXPECT_FALSE(xml.contains("</w:rPr></w:r>"));      // no hollow runs left where the placeholder was
        if (std::string(c.name) == "inside a hyperlink") { // the link and the run's formatting go on after the table
            EXPECT_TRUE(xml.contains("</w:tbl><w:p><w:hyperlink w:anchor=\"m\"><w:r><w:rPr><w:i/></w:rPr>"
                                     "<w:t xml:space=\"preserve\">后</w:t>"))
                << xml.constData();
        }
    }
}

TEST(DocxDocument, FormatTablesAppliesToEveryTable)
{
    TempProgramFolder dir;
    const QByteArray table = "<w:tbl><w:tblPr><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tr>" + cell(para("头")) +
                             "</w:tr><w:tr>" + cell(para("体")) + "</w:tr></w:tbl>";
    DocxDocument doc = openOrDie(writeDocx(dir, QStringLiteral("f.docx"), table + "<w:p/>" + table));
    doc.formatTables(true);
    const QString saved = dir.file(QStringLiteral("out.docx"));
    ASSERT_TRUE(doc.save(saved));
    const QByteArray xml = part(saved, QStringLiteral("word/document.xml"));
    EXPECT_EQ(xml.count("w:fill=\"E6E6E6\""), 2);
    EXPECT_EQ(xml.count("<w:tblLayout w:type=\"autofit\"/>"), 2);
    EXPECT_EQ(xml.count("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">头"), 2) << xml.constData();
    EXPECT_TRUE(xml.endsWith("</w:tbl><w:p/><w:sectPr/></w:body></w:document>")); // a paragraph closes the body
}

TEST(DocxDocument, ProducerPrefixesAreAccepted)
{
    TempProgramFolder dir;
    OoxmlPackage package = OoxmlPackage::create();
    package.writePart(
        QStringLiteral("word/document.xml"),
        "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><body>"
        "<tbl><tr><tc><p><r><rPr><b/></rPr><t>默认命名空间</t></r></p></tc></tr></tbl><p/></body></document>");
    const QString path = dir.file(QStringLiteral("ns.docx"));
    ASSERT_TRUE(package.save(path));
    DocxDocument doc = openOrDie(path);
    EXPECT_EQ(doc.cellText(1, 1, 1), QStringLiteral("默认命名空间"));
    EXPECT_NE(doc.cellHtml(1, 1, 1).indexOf(QLatin1String("font-weight:700")), -1);

    // Adding a header refers to it with r:id, so the prefix gets declared.
    doc.setHeaderText(QStringLiteral("页眉"));
    const QString saved = dir.file(QStringLiteral("ns-out.docx"));
    ASSERT_TRUE(doc.save(saved));
    EXPECT_TRUE(part(saved, QStringLiteral("word/document.xml"))
                    .contains("xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""));
    EXPECT_EQ(openOrDie(saved).headerText(), QStringLiteral("页眉"));
}

TEST(DocxDocument, BadFilesGiveAClearError)
{
    TempProgramFolder dir;
    const QByteArray good = [&] {
        DocxDocument doc = DocxDocument::create();
        doc.typeText(QStringLiteral("正文"));
        doc.save(dir.file(QStringLiteral("good.docx")));
        return dir.readBytes(QStringLiteral("good.docx"));
    }();
    auto withDocument = [&](const QByteArray& xml) {
        OoxmlPackage package = OoxmlPackage::create();
        package.writePart(QStringLiteral("word/document.xml"), xml);
        package.save(dir.file(QStringLiteral("built.docx")));
        return dir.readBytes(QStringLiteral("built.docx"));
    };
    auto withRelationships = [&](const QByteArray& xml, const QByteArray& rels) {
        OoxmlPackage package = OoxmlPackage::create();
        package.writePart(QStringLiteral("word/document.xml"), xml);
        package.writePart(QStringLiteral("word/_rels/document.xml.rels"), rels);
        package.save(dir.file(QStringLiteral("built.docx")));
        return dir.readBytes(QStringLiteral("built.docx"));
    };
    auto withoutDocument = [&] {
        OoxmlPackage package = OoxmlPackage::create();
        package.writePart(QStringLiteral("word/styles.xml"), "<w:styles/>");
        package.save(dir.file(QStringLiteral("built.docx")));
        return dir.readBytes(QStringLiteral("built.docx"));
    };
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"truncated zip", good.left(good.size() / 2), "zip"},
        {"not a zip", "这不是 Word 文档", "zip"},
        {"empty file", "", ""},
        {"legacy or encrypted document", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'),
         ".doc"},
        {"no document part", withoutDocument(), "word/document.xml"},
        {"DOCTYPE with entities",
         withDocument("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                      "<w:document " +
                      WordNs + "><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>"),
         "DOCTYPE"},
        {"malformed XML", withDocument("<w:document " + WordNs + "><w:body><w:p>"), "XML"},
        {"not a word document", withDocument("<html><body/></html>"), "w:body"},
        {"malformed relationships",
         withRelationships("<w:document " + WordNs + "><w:body><w:p/></w:body></w:document>", "<Relationships>"),
         "关系表"},
        // Both broken: the body's fault is the one reported.
        {"malformed body and relationships",
         withRelationships("<w:document " + WordNs + "><w:body><w:p>", "<Relationships>"), "正文"},
        // Packs into a small file but would unpack past the limit for a body.
        {"body too large",
         withDocument("<w:document " + WordNs + "><w:body><w:p><w:r><w:t>" +
                      QByteArray(DocxDocument::MaxBodySize, 'a') + "</w:t></w:r></w:p></w:body></w:document>"),
         "太大"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.writeBytes(QStringLiteral("bad.docx"), c.bytes);
        QString error;
        EXPECT_FALSE(DocxDocument::open(dir.file(QStringLiteral("bad.docx")), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(DocxDocument::open(dir.file(QStringLiteral("missing.docx")), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(DocxDocument, SaveToAnUnwritablePlaceFailsAndLeavesNothing)
{
    TempProgramFolder dir;
    DocxDocument doc = DocxDocument::create();
    QString error;
    EXPECT_FALSE(doc.save(dir.file(QStringLiteral("no/such/folder/out.docx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DocxTemplates, QuestionBankAndPrintTemplate)
{
    TempProgramFolder dir;
    QString error;
    ASSERT_TRUE(MakeDocxTemplates(dir.file(QStringLiteral("模板")), &error)) << error.toStdString();

    DocxDocument bank = openOrDie(dir.file(QStringLiteral("模板/TiMu.docx")));
    ASSERT_EQ(bank.tableCount(), 1);
    EXPECT_EQ(bank.rowCount(1), 3);
    EXPECT_EQ(bank.columnCount(1), 6);
    EXPECT_EQ(bank.cellFirstParagraphText(1, 2, 1), QStringLiteral("1"));
    EXPECT_EQ(bank.cellFirstParagraphText(1, 3, 1), QStringLiteral("2"));
    EXPECT_EQ(bank.cellText(1, 2, 5), QStringLiteral("5"));
    EXPECT_EQ(bank.cellText(1, 3, 6), QStringLiteral("60"));
    EXPECT_FALSE(bank.cellText(1, 2, 2).isEmpty());
    EXPECT_FALSE(bank.cellText(1, 2, 3).isEmpty());
    EXPECT_FALSE(bank.cellHtml(1, 2, 2).contains(QLatin1String("align=")));
    EXPECT_TRUE(bank.cellHtml(1, 1, 2).contains(QLatin1String("font-weight:700")));

    DocxDocument print = openOrDie(dir.file(QStringLiteral("模板/PrintMB.docx")));
    const QString all = print.paragraphTexts().join(u'\n');
    for (const char* placeholder :
         {"[DWL抽取结果]", "[DWL抽取时间]", "[DWL项目名称]", "[DWL评审时间]", "[DWL评审地点]"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(placeholder))) << placeholder;
    EXPECT_TRUE(print.findText(QStringLiteral("[DWL抽取结果]")));
}
