/*
 * Tests XlsxWorkbook, XlsxSheet and the OfficeXml helpers on workbooks made in three ways. They
 * are written part by part through OoxmlPackage the way other programs lay them out, created and
 * saved by XlsxWorkbook itself, or handed to XlsxSheet::load as raw worksheet XML. Reading is
 * checked through shown text, value and HTML, and editing by comparing parts byte for byte before
 * and after a save. The larger tests drive the two-half and streamed reading paths, building the
 * part so the split point or piece boundaries fall at chosen places. They then compare the
 * resulting cells, messages and cell counts with those of one plain reading.
 */
#include "OfficeTestHelpers.h"
#include "TestSupport.h"
#include "office/NumberFormat.h"
#include "office/OfficeXml.h"
#include "office/OoxmlPackage.h"
#include "office/XlsxBookData.h"
#include "office/XlsxWorkbook.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A workbook written part by part, the way other generators lay one out: shared strings with
// rich runs, number formats, an absolute relationship target, a formula with a calculation chain.
void writeForeignWorkbook(const QString& path)
{
    OoxmlPackage p = OoxmlPackage::create();
    // The content types list the calculation chain, so the edit test can check that this override
    // is removed along with the part.
    p.writePart(QStringLiteral("[Content_Types].xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                "<Override PartName=\"/xl/sharedStrings.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                "<Override PartName=\"/xl/calcChain.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
                "</Types>");
    // The root relationship uses an absolute target, which the reader must resolve the same way as
    // a relative one.
    p.writePart(QStringLiteral("_rels/.rels"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"/xl/workbook.xml\"/>"
                "</Relationships>");
    p.writePart(QStringLiteral("xl/workbook.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"学生\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"其它\" sheetId=\"2\" "
                "r:id=\"rId2\"/></sheets>"
                "</workbook>");
    // rId1 points at its sheet with an absolute target and rId2 with one relative to xl/.
    p.writePart(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"/xl/worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId4\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId5\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
        "Target=\"calcChain.xml\"/>"
        "</Relationships>");
    // Cell style indexes used below: 0 is plain, 1 the custom date yyyy/m/d, 2 the built-in format
    // 10 (0.00%), 3 the built-in format 4 (#,##0.00) and 4 the custom 0.0. Index 5 has the general
    // format with the bold, italic, underlined, red 14-point font.
    p.writePart(QStringLiteral("xl/styles.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/><numFmt numFmtId=\"165\" "
                "formatCode=\"0.0\"/></numFmts>"
                "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"宋体\"/></font>"
                "<font><b/><i/><u/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><name val=\"黑体\"/></font></fonts>"
                "<cellXfs count=\"6\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"164\" fontId=\"0\"/>"
                "<xf numFmtId=\"10\" fontId=\"0\"/><xf numFmtId=\"4\" fontId=\"0\"/><xf numFmtId=\"165\" fontId=\"0\"/>"
                "<xf numFmtId=\"0\" fontId=\"1\"/></cellXfs>"
                "</styleSheet>");
    // Index 1 is split into runs, with a trailing blank kept by xml:space and a phonetic rPh run
    // that the shown text must leave out. Index 3 holds the _x000D_ escape for a carriage return.
    p.writePart(
        QStringLiteral("xl/sharedStrings.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\" uniqueCount=\"4\">"
        "<si><t>姓名</t></si>"
        "<si><r><t>张</t></r><r><rPr><b/><color rgb=\"FF0000FF\"/><sz val=\"12\"/></rPr><t xml:space=\"preserve\">三 "
        "</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>zhang</t></rPh></si>"
        "<si><t>第一行\n第二行</t></si>"
        "<si><t>a_x000D_b</t></si>"
        "</sst>");
    // The dimension claims A1:F3 while cells reach H5, so the sheet's last row and column must
    // come from the cells themselves. F2 points at shared string 99, which does not exist. H4 and
    // H5 share one formula.
    p.writePart(
        QStringLiteral("xl/worksheets/sheet1.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<dimension ref=\"A1:F3\"/><cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/></cols>"
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>69.40000000000001</v></c>"
        "<c r=\"C1\" s=\"1\"><v>45306</v></c><c r=\"D1\" s=\"2\"><v>0.12345</v></c>"
        "<c r=\"E1\" s=\"3\"><v>1234567.891</v></c><c r=\"F1\" s=\"4\"><f>B1*2</f><v>138.80000000000001</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\" s=\"5\"><v>1</v></c><c r=\"B2\" "
        "t=\"inlineStr\"><is><r><t>内</t></r><r><t>联</t></r></is></c>"
        "<c r=\"C2\" t=\"b\"><v>1</v></c><c r=\"D2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"E2\" "
        "t=\"str\"><f>\"x\"</f><v>x</v></c>"
        "<c r=\"F2\" t=\"s\"><v>99</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\" t=\"s\"><v>3</v></c><c r=\"C3\" "
        "s=\"5\"><v>7</v></c></row>"
        "<row r=\"4\"><c r=\"H4\"><f t=\"shared\" ref=\"H4:H5\" si=\"0\">C3*2</f><v>14</v></c></row>"
        "<row r=\"5\"><c r=\"H5\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"D3:E3\"/></mergeCells>"
        "</worksheet>");
    // Uses prefixed element names, and cells without r references that are placed by their order.
    p.writePart(QStringLiteral("xl/worksheets/sheet2.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                "<x:sheetData><x:row><x:c "
                "t=\"inlineStr\"><x:is><x:t>无引用</x:t></x:is></x:c><x:c><x:v>2</x:v></x:c></x:row></x:sheetData>"
                "</x:worksheet>");
    // The chain lists F1, the formula cell that the edit test overwrites.
    p.writePart(QStringLiteral("xl/calcChain.xml"),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"F1\" "
                "i=\"1\"/></calcChain>");
    ASSERT_TRUE(p.save(path));
}

} // namespace

TEST(XlsxWorkbook, ReadsShownTextsValuesAndRichText)
{
    TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("foreign.xlsx"));
    writeForeignWorkbook(path);
    QString error;
    auto wb = XlsxWorkbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    EXPECT_EQ(wb->sheetNames(), (QStringList{QStringLiteral("学生"), QStringLiteral("其它")}));
    EXPECT_EQ(wb->sheetIndex(QStringLiteral("其它")), 1);
    EXPECT_EQ(wb->sheetIndex(QStringLiteral("missing")), -1);
    XlsxSheet* s = wb->sheet(0, &error);
    ASSERT_NE(s, nullptr) << error.toStdString();
    // Rows 4 and 5 and column H hold the shared formula cells, past the claimed dimension.
    EXPECT_EQ(s->lastRow(), 5);
    EXPECT_EQ(s->lastColumn(), 8);

    struct Case
    {
        int row;
        int column;
        const char* text;
    };
    // Shown texts follow the cell style: serial 45306 under yyyy/m/d gives 2024/1/15, 0.12345
    // under 0.00% gives 12.35% and 1234567.891 under #,##0.00 gives 1,234,567.89. The general
    // format shows 69.40000000000001 as 69.4, and F2's missing shared string shows as empty.
    const Case cases[] = {
        {1, 1, "姓名"},  {1, 2, "69.4"},  {1, 3, "2024/1/15"},      {1, 4, "12.35%"}, {1, 5, "1,234,567.89"},
        {1, 6, "138.8"}, {2, 1, "张三 "}, {2, 2, "内联"},           {2, 3, "TRUE"},   {2, 4, "#DIV/0!"},
        {2, 5, "x"},     {2, 6, ""},      {3, 1, "第一行\n第二行"}, {3, 2, "a\rb"},   {3, 3, "7"},
        {4, 1, ""},      {1, 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->text(c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;

    // value keeps the stored double exactly, while the shown text rounds it.
    EXPECT_EQ(s->value(1, 2).toDouble(), 69.40000000000001);
    // The date format makes value return a date-time instead of the serial number.
    EXPECT_EQ(s->value(1, 3).toDateTime(), QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    EXPECT_EQ(s->value(1, 1).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(s->value(2, 3).typeId(), QMetaType::Bool);
    // An empty cell yields an invalid QVariant.
    EXPECT_FALSE(s->value(5, 5).isValid());

    // Run properties become CSS. ARGB FF0000FF drops its alpha byte and gives #0000ff, and the
    // phonetic run is left out.
    const QString rich = s->html(2, 1);
    EXPECT_TRUE(rich.contains(QStringLiteral("font-weight:bold"))) << rich.toStdString();
    EXPECT_TRUE(rich.contains(QStringLiteral("color:#0000ff"))) << rich.toStdString();
    EXPECT_TRUE(rich.contains(QStringLiteral("font-size:12pt"))) << rich.toStdString();
    EXPECT_FALSE(rich.contains(QStringLiteral("zhang")));
    // C3 has no runs, so its look comes from cell style 5 and that style's font.
    const QString styled = s->html(3, 3);
    EXPECT_TRUE(styled.contains(QStringLiteral("font-style:italic")));
    EXPECT_TRUE(styled.contains(QStringLiteral("text-decoration:underline")));
    EXPECT_TRUE(styled.contains(QStringLiteral("color:#ff0000")));
    // The line feed inside the shared string becomes an HTML line break.
    EXPECT_TRUE(s->html(3, 1).contains(QStringLiteral("<br />")));

    XlsxSheet* other = wb->sheet(QStringLiteral("其它"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(1, 1), QStringLiteral("无引用"));
    EXPECT_EQ(other->text(1, 2), QStringLiteral("2"));
}

TEST(XlsxWorkbook, EditKeepsUntouchedPartsAndDropsStaleCalcChain)
{
    TempProgramFolder dir;
    const QString path = dir.file(QStringLiteral("foreign.xlsx"));
    writeForeignWorkbook(path);
    auto wb = XlsxWorkbook::open(path);
    ASSERT_TRUE(wb);
    XlsxSheet* s = wb->sheet(0);
    ASSERT_NE(s, nullptr);
    // The edits add column G, overwrite the formula in F1, write a text with blanks at both ends
    // into an empty row and replace H4, the first cell of the shared formula.
    s->setText(1, 7, QStringLiteral("抽中次数"));
    s->setNumber(2, 7, 3);
    s->setNumber(1, 6, 5); // overwrites the formula
    s->setText(5, 2, QStringLiteral(" 前后空格 "));
    s->setNumber(4, 8, 1); // the first cell of a shared formula
    ASSERT_TRUE(wb->save(dir.file(QStringLiteral("edited.xlsx"))));

    auto before = OoxmlPackage::open(path);
    auto after = OoxmlPackage::open(dir.file(QStringLiteral("edited.xlsx")));
    ASSERT_TRUE(before && after);
    // Only the edited sheet and the three parts tied to the calculation chain may differ. Every
    // other part must come through byte for byte.
    for (const QString& part : before->partNames()) {
        if (part == u"xl/worksheets/sheet1.xml" || part == u"xl/calcChain.xml" || part == u"[Content_Types].xml" ||
            part == u"xl/_rels/workbook.xml.rels")
            continue;
        EXPECT_EQ(before->readPart(part), after->readPart(part)) << part.toStdString();
    }
    // Overwriting a formula leaves the calculation chain stale, so the part and every reference to
    // it are gone.
    EXPECT_FALSE(after->hasPart(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(after->readPart(QStringLiteral("[Content_Types].xml"))->contains("calcChain"));
    EXPECT_FALSE(after->readPart(QStringLiteral("xl/_rels/workbook.xml.rels"))->contains("calcChain"));
    const QByteArray sheetXml = *after->readPart(QStringLiteral("xl/worksheets/sheet1.xml"));
    // The merge list passes through the rewrite unchanged.
    EXPECT_TRUE(sheetXml.contains("<mergeCells count=\"1\"><mergeCell ref=\"D3:E3\"/></mergeCells>"));
    EXPECT_TRUE(sheetXml.contains("<dimension ref=\"A1:G5\"/>"));
    EXPECT_FALSE(sheetXml.contains("shared")); // no cell left referring to the overwritten formula
    // H5 only borrowed H4's formula, so it keeps its cached value as a plain number cell.
    EXPECT_TRUE(sheetXml.contains("<c r=\"H5\"><v>0</v></c>"));

    auto back = XlsxWorkbook::open(dir.file(QStringLiteral("edited.xlsx")));
    ASSERT_TRUE(back);
    XlsxSheet* b = back->sheet(0);
    EXPECT_EQ(b->text(1, 7), QStringLiteral("抽中次数"));
    EXPECT_EQ(b->text(2, 7), QStringLiteral("3"));
    EXPECT_EQ(b->text(1, 6), QStringLiteral("5.0")); // keeps the cell's format
    // The leading and trailing blanks survive the save.
    EXPECT_EQ(b->text(5, 2), QStringLiteral(" 前后空格 "));
    EXPECT_EQ(b->text(1, 1), QStringLiteral("姓名"));
    EXPECT_EQ(b->lastRow(), 5);
    EXPECT_EQ(b->text(4, 8), QStringLiteral("1"));
    EXPECT_EQ(b->text(5, 8), QStringLiteral("0"));
}

TEST(XlsxWorkbook, NewWorkbookRoundTrip)
{
    TempProgramFolder dir;
    // A sheet name containing & and < tests escaping in workbook.xml.
    XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("题目"), QStringLiteral("A&B <2>")});
    XlsxSheet* s = wb.sheet(0);
    ASSERT_NE(s, nullptr);
    s->setText(1, 1, QStringLiteral("题号"));
    s->setStyle(1, 1, XlsxWorkbook::BoldStyle);
    s->setText(2, 1, QStringLiteral("1"));
    s->setText(2, 2, QStringLiteral("多行\n文本 & <标记>"));
    s->setNumber(2, 5, 69.40000000000001);
    s->setNumber(2, 6, -0.5);
    s->setValue(3, 1, QVariant(true));
    s->setValue(3, 2, QVariant(QDate(2024, 1, 15)));
    // A control character cannot appear in XML as it is, so it must survive as an escape.
    s->setText(3, 3, QStringLiteral("控制\x01字符"));
    // Text that already looks like an escape must not be decoded on reading, which the writer
    // ensures by escaping its underscore.
    s->setText(3, 4, QStringLiteral("_x0041_"));
    s->setColumnWidth(2, 40);
    // 1e20 is shown in scientific form, as 1E+20.
    wb.sheet(1)->setNumber(1, 1, 1e20);
    ASSERT_TRUE(wb.save(dir.file(QStringLiteral("new.xlsx"))));

    QString error;
    auto back = XlsxWorkbook::open(dir.file(QStringLiteral("new.xlsx")), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->sheetNames(), (QStringList{QStringLiteral("题目"), QStringLiteral("A&B <2>")}));
    XlsxSheet* b = back->sheet(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(1, 1), QStringLiteral("题号"));
    EXPECT_TRUE(b->html(1, 1).contains(QStringLiteral("font-weight:bold")));
    EXPECT_EQ(b->text(2, 2), QStringLiteral("多行\n文本 & <标记>"));
    EXPECT_EQ(b->value(2, 5).toDouble(), 69.40000000000001);
    EXPECT_EQ(b->text(2, 5), QStringLiteral("69.4"));
    EXPECT_EQ(b->text(2, 6), QStringLiteral("-0.5"));
    EXPECT_EQ(b->text(3, 1), QStringLiteral("TRUE"));
    // A date is stored as its serial number: 2024-01-15 is 45306, the same serial the foreign
    // workbook uses.
    EXPECT_EQ(b->value(3, 2).toDouble(), 45306.0);
    EXPECT_EQ(b->text(3, 3), QStringLiteral("控制\x01字符"));
    EXPECT_EQ(b->text(3, 4), QStringLiteral("_x0041_"));
    EXPECT_EQ(back->sheet(1)->text(1, 1), QStringLiteral("1E+20"));

    // Names are mended on creation. / and : become _, a name equal to an earlier one when case is
    // ignored gets (2), an empty name becomes Sheet plus its position, and a name longer than 31
    // characters is cut to 31.
    const XlsxWorkbook mended =
        XlsxWorkbook::create({QStringLiteral("a/b:c"), QStringLiteral("A_B_C"), QString(), QString(40, u'长')});
    EXPECT_EQ(mended.sheetNames(), (QStringList{QStringLiteral("a_b_c"), QStringLiteral("A_B_C(2)"),
                                                QStringLiteral("Sheet3"), QString(31, u'长')}));
}

TEST(XlsxWorkbook, BadWorkbooksGiveErrors)
{
    TempProgramFolder dir;
    struct Case
    {
        const char* what;
        QList<QPair<const char*, QByteArray>> parts;
    };
    // Minimal relationships that point at one sheet and a shared-strings part, reused by the
    // entity case and the bad sheet below.
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                            "Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId2\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                            "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                            "</Relationships>";
    const QByteArray workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Each case must fail when opened. The cases are no workbook part, a workbook that is not XML,
    // a workbook with no sheets, and shared strings whose DOCTYPE defines nested entities.
    const QList<Case> cases = {
        {"no workbook part", {{"[Content_Types].xml", "<Types/>"}}},
        {"workbook not XML", {{"xl/workbook.xml", "<workbook"}}},
        {"no sheets", {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}},
        {"shared strings with entities",
         {{"xl/workbook.xml", workbook},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/sharedStrings.xml",
           "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
           "<sst><si><t>&b;</t></si></sst>"}}},
    };
    for (const Case& c : cases) {
        // Each case is saved over bad.xlsx as a fresh package that holds only its own parts.
        OoxmlPackage p = OoxmlPackage::create();
        for (const auto& [name, bytes] : c.parts)
            p.writePart(QString::fromUtf8(name), bytes);
        const QString path = dir.file(QStringLiteral("bad.xlsx"));
        ASSERT_TRUE(p.save(path));
        QString error;
        EXPECT_FALSE(XlsxWorkbook::open(path, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }

    // A sheet part that is not XML: the workbook opens, the sheet gives an error.
    OoxmlPackage p = OoxmlPackage::create();
    p.writePart(QStringLiteral("xl/workbook.xml"), workbook);
    p.writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    p.writePart(QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData><row>");
    ASSERT_TRUE(p.save(dir.file(QStringLiteral("badsheet.xlsx"))));
    // The open succeeds, and the broken sheet part is only reported when sheet() asks for it.
    auto wb = XlsxWorkbook::open(dir.file(QStringLiteral("badsheet.xlsx")));
    ASSERT_TRUE(wb);
    QString error;
    EXPECT_EQ(wb->sheet(0, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // The message names the workbook file.
    EXPECT_TRUE(error.contains(dir.file(QStringLiteral("badsheet.xlsx")))) << error.toStdString();
    // An index past the single sheet also gives nullptr.
    EXPECT_EQ(wb->sheet(3, &error), nullptr);
}

TEST(OfficeXml, RefusesDoctypeAndKeepsSignificantBlanks)
{
    pugi::xml_document doc;
    QString error;
    // An internal DTD with an entity and an external DTD are both refused. A mismatched end tag
    // and empty input fail too.
    EXPECT_FALSE(OfficeXml::Load(doc, "<!DOCTYPE a [<!ENTITY x \"boom\">]><a>&x;</a>", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(OfficeXml::Load(doc, "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", &error));
    EXPECT_FALSE(OfficeXml::Load(doc, "<a><b></a>", &error));
    EXPECT_FALSE(OfficeXml::Load(doc, "", &error));
    ASSERT_TRUE(OfficeXml::Load(doc, "<?xml version=\"1.0\"?><a>\n  <t> </t>\n</a>", &error));
    // A text node holding a single blank is kept, not stripped as whitespace.
    EXPECT_STREQ(doc.child("a").child("t").child_value(), " ");
    EXPECT_TRUE(OfficeXml::Save(doc).startsWith("<?xml version=\"1.0\"?>"));
    // DecodeEscapes turns _x000D_ into a carriage return and _x005F_ into an underscore, so
    // _x005F_x becomes _x.
    EXPECT_EQ(OfficeXml::DecodeEscapes(QStringLiteral("a_x000D_b_x005F_x")), QStringLiteral("a\rb_x"));
    // EncodeEscapes writes the control character U+0001 as _x0001_. It protects the existing
    // _x0041_ by writing its underscore as _x005F_.
    EXPECT_EQ(OfficeXml::EncodeEscapes(QStringLiteral("a\x01_x0041_")), QStringLiteral("a_x0001__x005F_x0041_"));
}

namespace {

// Wraps sheetData in a full worksheet: a declaration, a comment before the root, a one-cell
// dimension, and page margins after sheetData. Readers therefore have to pass over content that
// holds no cells.
QByteArray worksheet(const QByteArray& sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<dimension ref=\"A1\"/><sheetData>" +
           sheetData + "</sheetData><pageMargins left=\"0.7\" right=\"0.7\"/></worksheet>";
}

} // namespace

TEST(XlsxSheet, StreamingReadSeesWhatTheSpreadsheetWrote)
{
    // One shared book data object serves every load; none of these cases uses shared strings.
    XlsxBookData book;
    struct Case
    {
        const char* what;
        QByteArray sheetData;
        int row;
        int column;
        const char* text;
    };
    // Each case isolates one XML form a spreadsheet program may write. The forms are entity and
    // character references, CDATA, CR LF turned into LF, cells and rows out of order, missing
    // references, duplicate cells where the first wins, prefixes, and tag names that only begin
    // like <v>.
    const Case cases[] = {
        {"entities and references", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a &amp; b&#x4E2D;&#25991;&lt;</v></c></row>",
         1, 1, "a & b中文<"},
        {"CDATA", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[<b>&amp;]]></v></c></row>", 1, 1, "<b>&amp;"},
        {"CR LF", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>一\r\n二\r三</v></c></row>", 1, 1, "一\n二\n三"},
        {"cells out of order", "<row r=\"1\"><c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c></row>", 1, 1, "1"},
        {"cells out of order", "<row r=\"1\"><c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c></row>", 1, 3, "3"},
        {"rows out of order", "<row r=\"5\"><c r=\"A5\"><v>5</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>",
         2, 1, "2"},
        {"no references", "<row><c><v>1</v></c><c><v>2</v></c></row><row><c/><c><v>4</v></c></row>", 2, 2, "4"},
        {"comments and instructions", "<row r=\"1\"><!-- x --><c r=\"B1\"><?pi x?><v>7</v></c></row>", 1, 2, "7"},
        {"formula and value", "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c></row>", 1, 1, "2"},
        {"empty cell with a style", "<row r=\"1\"><c r=\"A1\" s=\"3\"/></row>", 1, 1, ""},
        {"number as text", "<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>", 1, 1, "abc"},
        {"inline rich text",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>甲</t></r><r><t>乙</t></r></is></c></row>", 1, 1, "甲乙"},
        {"bool", "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>0</v></c></row>", 1, 1, "FALSE"},
        {"first of two equal cells", "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>", 1, 1, "1"},
        {"blank in an end tag", "<row r=\"1\"><c r=\"A1\"><v>12</v\n></c></row>", 1, 1, "12"},
        {"empty value", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v></v></c></row>", 1, 1, ""},
        {"prefixed names", "<row r=\"1\"><x:c r=\"A1\"><x:v>5</x:v></x:c></row>", 1, 1, "5"},
        {"value with an attribute", "<row r=\"1\"><c r=\"A1\"><v xml:space=\"preserve\">7</v></c></row>", 1, 1, "7"},
        {"value before a formula", "<row r=\"1\"><c r=\"A1\"><v>3</v><f>1+2</f></c></row>", 1, 1, "3"},
        {"value written empty", "<row r=\"1\"><c r=\"A1\" t=\"str\"><v/></c></row>", 1, 1, ""},
        {"value cut by a longer tag", "<row r=\"1\"><c r=\"A1\"><vv>8</vv><v>9</v></c></row>", 1, 1, "9"},
    };
    for (const Case& c : cases) {
        QString error;
        auto sheet = XlsxSheet::load(QStringLiteral("S"), worksheet(c.sheetData), &book, &error);
        ASSERT_TRUE(sheet) << c.what << ": " << error.toStdString();
        EXPECT_EQ(sheet->text(c.row, c.column), QString::fromUtf8(c.text)) << c.what;
        // The tree built for writing reads the same.
        sheet->setText(100, 1, QStringLiteral("x"));
        EXPECT_EQ(sheet->text(c.row, c.column), QString::fromUtf8(c.text)) << c.what << " (edited)";
    }

    // A part in UTF-16 with its byte order mark.
    const QString utf16 = QString::fromUtf8(worksheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>十六位</v></c></row>"))
                              .replace(QLatin1String("UTF-8"), QLatin1String("UTF-16"));
    // FF FE is the little-endian UTF-16 byte order mark, and the declaration was rewritten above
    // to name UTF-16.
    QByteArray bytes("\xFF\xFE");
    // The string's UTF-16 code units are copied as they lie in memory, two bytes each.
    bytes += QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    auto sheet = XlsxSheet::load(QStringLiteral("S"), bytes, &book);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("十六位"));

    // Unchanged, the part is written back as it was read.
    const QByteArray original = worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    sheet = XlsxSheet::load(QStringLiteral("S"), original, &book);
    ASSERT_TRUE(sheet);
    // xml() returns the input bytes exactly, including the comment and the line break after the
    // declaration.
    EXPECT_EQ(sheet->xml(), original);
    EXPECT_EQ(sheet->cellCount(), 1);
    EXPECT_EQ(sheet->html(1, 1), QStringLiteral("1"));
}

TEST(XlsxSheet, RefusesWhatCannotBeACell)
{
    XlsxBookData book;
    QByteArray wideRow = "<row r=\"1\">";
    // The loop writes one more than MaxColumn cells without references, so the row is one cell too
    // wide.
    for (int i = 0; i <= XlsxSheet::MaxColumn; ++i)
        wideRow += "<c><v>1</v></c>";
    wideRow += "</row>";
    struct Case
    {
        const char* what;
        QByteArray xml;
        const char* reason; // a part of the message
        // The bound defaults to the real one. One case lowers it to 5, so its six cells exceed it.
        qint64 maxCells = XlsxSheet::MaxCells;
    };
    // Range errors must name the offending reference or number. Every malformed input must report
    // an XML error, including a <v> closed by </vv> or </v2>.
    const QList<Case> cases = {
        {"a row wider than XFD", worksheet(wideRow), "16384"},
        {"a column past XFD", worksheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "XFE1"},
        {"a row past 1048576", worksheet("<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>"), "A1048577"},
        {"a row number past 1048576", worksheet("<row r=\"2000000000\"><c><v>1</v></c></row>"), "2000000000"},
        {"a row number of 0", worksheet("<row r=\"0\"><c><v>1</v></c></row>"), "行号"},
        {"more cells than allowed", worksheet("<row><c/><c/><c/><c/><c/><c/></row>"), "单元格太多", 5},
        {"a DOCTYPE", "<!DOCTYPE worksheet [<!ENTITY a \"b\">]><worksheet><sheetData/></worksheet>", "DOCTYPE"},
        {"tags out of order", "<worksheet><sheetData><row></sheetData></row></worksheet>", "XML"},
        {"a value closed by another tag", worksheet("<row r=\"1\"><c r=\"A1\"><v>1</vv></c></row>"), "XML"},
        {"a value closed by a longer tag", worksheet("<row r=\"1\"><c r=\"A1\"><v>1</v2></c></row>"), "XML"},
        {"a value never closed", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</", "XML"},
        {"an attribute holding <", worksheet("<row r=\"1\"><c r=\"A<1\"><v>1</v></c></row>"), "XML"},
        {"not closed", "<worksheet><sheetData><row>", "XML"},
        {"two roots", "<worksheet/><worksheet/>", "XML"},
        {"text outside", "<worksheet/>text", "XML"},
        {"an attribute without quotes", "<worksheet><sheetData><row r=1/></sheetData></worksheet>", "XML"},
        {"empty", "", "XML"},
        {"not a worksheet", "<chartsheet/>", "不是工作表"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(XlsxSheet::load(QStringLiteral("S"), c.xml, &book, &error, c.maxCells)) << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.toStdString();
    }
}

namespace {

// A row with every kind of cell the reading keeps.
QByteArray everyKindRow(int n)
{
    const QByteArray r = QByteArray::number(n);
    // Nine cells, A to I: a str value with entity and character references, an inline string, an
    // error, a t="d" date, a number n.25, shared string n % 3, a number cell holding non-numeric
    // text, a boolean and a styled empty cell. The tests count 9 cells per row.
    return "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"str\"><v>甲" + r + " &amp; &#x4E2D;</v></c>" + "<c r=\"B" + r +
           "\" t=\"inlineStr\"><is><r><t>乙" + r + "</t></r></is></c>" + "<c r=\"C" + r +
           "\" t=\"e\"><v>#N/A</v></c><c r=\"D" + r + "\" t=\"d\"><v>2024-01-02T12:00:00</v></c>" + "<c r=\"E" + r +
           "\"><v>" + r + ".25</v></c><c r=\"F" + r + "\" t=\"s\"><v>" + QByteArray::number(n % 3) + "</v></c>" +
           "<c r=\"G" + r + "\"><v>x" + r + "</v></c><c r=\"H" + r + "\" t=\"b\"><v>1</v></c><c r=\"I" + r +
           "\" s=\"1\"/></row>";
}

// Rows first to last (as many as make the bytes), each with every kind of cell.
QByteArray everyKindRows(int first, qsizetype bytes)
{
    QByteArray rows;
    // The loop stops once the bytes reach the target, so the result can run past it by up to one
    // row.
    for (int n = first; rows.size() < bytes; ++n)
        rows += everyKindRow(n);
    return rows;
}

// The number in "XML 格式错误（位置 N）".
qint64 errorPosition(const QString& error)
{
    const qsizetype at = error.indexOf(QStringLiteral("位置 "));
    // The marker is three UTF-16 units long, and the digits run up to the full-width closing
    // bracket. Without the marker the result is -1.
    return at < 0 ? -1 : QStringView(error).mid(at + 3).split(u'）').front().toLongLong();
}

} // namespace

// A large part is read in two halves at once, the second from a row tag looked for from its middle.
// Wherever that guess lands, the cells, the order of the rows and the messages are those of one
// reading: checked against the tree built for writing, and against small parts with the same rows.
TEST(XlsxSheet, LargePartsReadInTwoHalvesLikeInOne)
{
    XlsxBookData book;
    // The three shared strings that the F cells point at through n % 3.
    book.sharedTexts = {QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二")};
    // Each run of rows is about 700 KiB.
    const qsizetype half = 700 * 1024;
    const int first = 1000;
    const QByteArray before = everyKindRows(first, half);
    // The first run covers rows 1000 to beforeLast. The second starts 100 rows later, leaving a
    // gap in the row numbers between them.
    const int beforeLast = first + int(before.count("<row ")) - 1;
    const QByteArray after = everyKindRows(beforeLast + 100, half);
    const int afterLast = beforeLast + 100 + int(after.count("<row ")) - 1;
    struct Case
    {
        const char* what;
        QByteArray middle;  // what lies between the two runs of rows
        QByteArray guessed; // the second half is guessed to begin at the first row tag from this on
        int row;            // a cell to look at
        int column;
        const char* text;
    };
    // The middle puts row-like text where the second half's guess lands. It may sit inside a
    // comment, inside CDATA, at a row without r, at a row numbered below those read before it, or
    // at a real row.
    const Case cases[] = {
        {"a guess in a comment", "<!-- <row r=\"7\"><c r=\"A7\"><v>9</v></c></row> -->", "<!-- <row", 7, 1, ""},
        {"a guess in CDATA",
         "<row r=\"99999\"><c r=\"A99999\" t=\"str\"><v><![CDATA[<row r=\"8\"><c r=\"A8\"><v>1</v></c></row>]]></v>"
         "</c></row>",
         "[<row", 99999, 1, "<row r=\"8\"><c r=\"A8\"><v>1</v></c></row>"},
        {"a guess at a row without a number", "<row spans=\"1:1\"><c><v>5</v></c></row>", "<row spans", beforeLast + 1,
         1, "5"},
        {"rows out of order", "<row r=\"3\"><c r=\"Z3\"><v>33</v></c></row>", "<row r=\"3\">", 3, 26, "33"},
        {"a guess at a row", "<row r=\"99998\"><c r=\"B99998\"><v>2</v></c></row>", "<row r=\"99998\"", 99998, 2, "2"},
    };
    // Rows read back before and after the edit: the numbers the cases use, plus every row of both
    // runs.
    std::vector<int> rowNumbers = {3, 7, 8, 99998, 99999};
    for (int r = first; r <= afterLast; ++r)
        rowNumbers.push_back(r);
    for (const Case& c : cases) {
        // A comment at the end moves the middle of the bytes onto the guess.
        QByteArray xml;
        // Each pad byte moves the middle by half a byte. The loop stops at the first pad that puts
        // the next row tag after the middle at or past the guessed marker.
        for (int pad = 0; pad < 4096; ++pad) {
            xml = worksheet(before + c.middle + after + "<!--" + QByteArray(pad, 'x') + "-->");
            if (xml.indexOf("<row ", xml.size() / 2) >= xml.indexOf(c.guessed, xml.indexOf(c.middle)))
                break;
        }
        const qsizetype guessed = xml.indexOf(c.guessed, xml.indexOf(c.middle));
        // The first row tag found from the middle must be exactly the one at the guess, so each
        // case really tests that landing place.
        ASSERT_EQ(xml.indexOf("<row ", xml.size() / 2), xml.indexOf("<row ", guessed)) << c.what;
        QString error;
        auto sheet = XlsxSheet::load(QStringLiteral("S"), xml, &book, &error);
        ASSERT_TRUE(sheet) << c.what << ": " << error.toStdString();
        EXPECT_EQ(sheet->text(c.row, c.column), QString::fromUtf8(c.text)) << c.what;
        // Cells at both ends confirm that both halves were read: the first row of the first run
        // and the last row of the second.
        EXPECT_EQ(sheet->text(first, 1), QStringLiteral("甲%1 & 中").arg(first)) << c.what;
        EXPECT_EQ(sheet->text(afterLast, 2), QStringLiteral("乙%1").arg(afterLast)) << c.what;
        // Nine cells per generated row, plus the real cells in the middle. For the comment case
        // that is 1 - 1 = 0, for CDATA 2 - 1 = 1 because only A99999 is a cell, and 1 for the
        // others.
        EXPECT_EQ(sheet->cellCount(), 9 * qint64(before.count("<row ") + after.count("<row ")) + c.middle.count("<c") -
                                          c.middle.count("<!--") - c.middle.count("CDATA"))
            << c.what;
        const int lastColumn = sheet->lastColumn();
        QList<QStringList> texts;
        for (const int r : rowNumbers) {
            QStringList row;
            for (int col = 1; col <= lastColumn; ++col)
                row << sheet->text(r, col);
            texts << row;
        }
        // The tree built for writing reads the same.
        sheet->setText(first, lastColumn, sheet->text(first, lastColumn));
        for (size_t i = 0; i < rowNumbers.size(); ++i) {
            for (int col = 1; col <= lastColumn; ++col)
                ASSERT_EQ(sheet->text(rowNumbers[i], col), texts[qsizetype(i)][col - 1])
                    << c.what << " " << rowNumbers[i] << "," << col;
        }
    }

    // Faults in either half give the messages of one reading, at the same places.
    const QByteArray bad[] = {"<row r=\"5\"><c r=\"XFE5\"><v>1</v></c></row>",
                              "<row r=\"5\"><c r=\"A5\"><v>1</vv></c></row>",
                              "<row r=\"5\"><c r=\"A5\" t=\"str\"><v>a<!-- x --></v></c></row><row r=\"0\"/>"};
    // Each bad row is first loaded alone, to get the message of a single reading.
    for (const QByteArray& row : bad) {
        QString small;
        EXPECT_FALSE(XlsxSheet::load(QStringLiteral("S"), worksheet(row), &book, &small));
        for (const bool inSecondHalf : {false, true}) {
            // The bad row goes either after both runs, so it falls in the second half, or straight
            // after the first run, in the first half. The rows around it keep the part large.
            const QByteArray rows = inSecondHalf ? before + after + row + before : before + row + after + after;
            // These are the bytes placed ahead of the bad row. worksheet() adds the same prefix in
            // both loads, so the large position must exceed the small one by exactly this amount.
            const qsizetype shift = inSecondHalf ? before.size() + after.size() : before.size();
            QString large;
            EXPECT_FALSE(XlsxSheet::load(QStringLiteral("S"), worksheet(rows), &book, &large)) << row.constData();
            // Messages are compared with their position numbers removed, since the positions are
            // the only part that may differ.
            EXPECT_EQ(QString(large).replace(QString::number(errorPosition(large)), QString()),
                      QString(small).replace(QString::number(errorPosition(small)), QString()))
                << row.constData();
            // The offset check applies only to messages that carry a position.
            if (errorPosition(small) >= 0) {
                EXPECT_EQ(errorPosition(large), errorPosition(small) + shift) << row.constData();
            }
        }
    }
    // The cells of both halves count against the bound together.
    const QByteArray xml = worksheet(before + after);
    // Nine cells for each row of the two runs: the exact cell count of this part.
    const qint64 all = 9 * qint64(before.count("<row ") + after.count("<row "));
    QString error;
    EXPECT_TRUE(XlsxSheet::load(QStringLiteral("S"), xml, &book, &error, all)) << error.toStdString();
    // One less than that count must fail, which shows that the cells of both halves are summed
    // against the bound.
    EXPECT_FALSE(XlsxSheet::load(QStringLiteral("S"), xml, &book, &error, all - 1));
    EXPECT_TRUE(error.contains(QStringLiteral("单元格太多"))) << error.toStdString();
}

// Parts larger than the pieces they are streamed in: every kind of cell, its markup cut at every
// place by the piece boundaries, reads as written.
TEST(XlsxSheet, StreamedPartsReadLikeWholeOnes)
{
    TempProgramFolder dir;
    QByteArray shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray rows;
    const int count = 3000;
    // A third of StreamedFrom in 3-byte UTF-8 characters makes F2 alone about StreamedFrom bytes
    // long.
    const qsizetype longText = qsizetype(XlsxSheet::StreamedFrom / 3);
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Between 0 and 36 filler characters per row, so the markup falls at shifting places
        // relative to the piece boundaries.
        const QByteArray pad(i % 37, 'x');
        // Every third shared string is two runs, the first bold and the second starting with a
        // preserved blank. The rest are plain, with entities and a phonetic run.
        if (i % 3 == 0)
            shared +=
                "<si><r><rPr><b/></rPr><t>粗" + n + "</t></r><r><t xml:space=\"preserve\"> " + pad + "</t></r></si>";
        else
            shared += "<si><t>第" + n + "行 &amp; &#x4E2D;" + pad + "</t><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>";
        // Row i's A cell points at shared string i - 1, which is the one built for i in this loop.
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(i - 1) + "</v></c>";
        rows += "<c r=\"B" + n + "\" s=\"3\"><v>" + QByteArray::number(i * 1.25) + "</v></c>";
        rows += "<c r=\"C" + n + "\" t=\"inlineStr\"><is><r><rPr><i/></rPr><t>内" + pad + "</t></r></is></c>";
        // A comment before D, and escaped angle brackets in its value.
        rows += "<!-- " + pad + " --><c r=\"D" + n + "\" t=\"str\"><f>A1</f><v>&lt;" + pad + "&gt;</v></c>";
        rows += "<c r=\"E" + n + "\" t=\"b\"><v>" + QByteArray::number(i % 2) + "</v></c>";
        if (i == 2) // a text far longer than a piece, making the part one that is streamed
            rows += "<c r=\"F2\" t=\"str\"><v>" + QByteArray("长").repeated(longText) + "&amp;</v></c>";
        rows += "</row>";
    }
    shared += "</sst>";
    const QByteArray sheetXml = worksheet(rows);
    ASSERT_GT(sheetXml.size() - 1200000, 4 * 64 * 1024);
    ASSERT_GE(sheetXml.size(), XlsxSheet::StreamedFrom);
    ASSERT_GT(shared.size(), 2 * 64 * 1024);

    // A workbook saved by XlsxWorkbook supplies the other parts. Its sheet, shared strings,
    // relationships and styles are then replaced or patched inside the package.
    XlsxWorkbook created = XlsxWorkbook::create({QStringLiteral("S")});
    ASSERT_TRUE(created.save(dir.file(QStringLiteral("base.xlsx"))));
    auto package = OoxmlPackage::open(dir.file(QStringLiteral("base.xlsx")));
    ASSERT_TRUE(package);
    package->writePart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    package->writePart(QStringLiteral("xl/sharedStrings.xml"), shared);
    QByteArray rels = *package->readPart(QStringLiteral("xl/_rels/workbook.xml.rels"));
    // A relationship to the shared strings is appended so the reader finds the new part.
    rels.replace("</Relationships>",
                 "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                 "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    package->writePart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    QByteArray styles = *package->readPart(QStringLiteral("xl/styles.xml"));
    // Custom format 164, #,##0.00, goes before fonts, where the styles schema places numFmts.
    styles.replace("<fonts", "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts><fonts");
    styles.replace("</cellXfs>", "<xf numFmtId=\"164\"/></cellXfs>"); // style 3
    package->writePart(QStringLiteral("xl/styles.xml"), styles);
    const QString path = dir.file(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(package->save(path));

    QString error;
    auto wb = XlsxWorkbook::open(path, &error);
    ASSERT_TRUE(wb) << error.toStdString();
    XlsxSheet* streamed = wb->sheet(0, &error);
    ASSERT_NE(streamed, nullptr) << error.toStdString();
    // There are 3000 rows and six columns; column F comes only from row 2.
    ASSERT_EQ(streamed->lastRow(), count);
    ASSERT_EQ(streamed->lastColumn(), 6);
    // The long text comes back whole, with its &amp; decoded.
    EXPECT_EQ(streamed->text(2, 6), QString(longText, u'长') + u'&');
    const NumberFormat money(QStringLiteral("#,##0.00"));
    auto expectedText = [&](int i, int column) -> QString {
        const QString n = QString::number(i);
        const QString pad(i % 37, u'x');
        switch (column) {
        case 1:
            return i % 3 == 0 ? QStringLiteral("粗") + n + u' ' + pad : u'第' + n + QStringLiteral("行 & 中") + pad;
        case 2:
            return money.format(i * 1.25);
        case 3:
            return u'内' + pad;
        case 4:
            return u'<' + pad + u'>';
        default:
            return i % 2 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
    };
    // 8 × 1.25 = 10, shown as 10.00 under #,##0.00.
    EXPECT_EQ(streamed->text(8, 2), QStringLiteral("10.00"));
    for (int r = 1; r <= count; ++r) {
        for (int c = 1; c <= 5; ++c)
            ASSERT_EQ(streamed->text(r, c), expectedText(r, c)) << r << "," << c;
        // Bold appears only on every third row's rich shared string; italic comes from the inline
        // run on every row.
        ASSERT_EQ(streamed->html(r, 1).contains(QStringLiteral("font-weight:bold")), r % 3 == 0) << r;
        ASSERT_TRUE(streamed->html(r, 3).contains(QStringLiteral("font-style:italic"))) << r;
        ASSERT_EQ(streamed->value(r, 2).toDouble(), r * 1.25) << r;
    }
    EXPECT_EQ(streamed->xml(), sheetXml); // unchanged: the part as it is

    // Editing a streamed sheet reads its text again and keeps every other cell.
    streamed->setText(1, 6, QStringLiteral("新"));
    // Saving a streamed sheet after one edit must write back every cell it did not touch.
    ASSERT_TRUE(wb->save(path, &error)) << error.toStdString();
    auto back = XlsxWorkbook::open(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    XlsxSheet* reread = back->sheet(0, &error);
    ASSERT_NE(reread, nullptr) << error.toStdString();
    EXPECT_EQ(reread->text(1, 6), QStringLiteral("新"));
    // Every seventh row's D cell, the one that follows a comment, is spot-checked.
    for (int r = 1; r <= count; r += 7)
        EXPECT_EQ(reread->text(r, 4), expectedText(r, 4)) << r;
}
