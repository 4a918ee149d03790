/*
 * Checks the print settings file and the simple print document without any dialog. Settings go
 * through SavePrintSettings to PrintSet.dat in the temporary program folder and come back through
 * LoadPrintSettings. ParsePrintSettings and PrintSettingsText are tested on plain text, and any
 * line that cannot be read falls back to a given defaults value. The document is built with
 * BuildSimplePrintDocument, saved to the temporary print path and reopened as a DocxDocument to
 * compare its paragraphs, header and footer.
 */
#include "TestSupport.h"
#include "core/Gbk.h"
#include "output/PrintDocument.h"
#include "output/PrintSettings.h"
#include "office/DocxDocument.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

QString u(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Every value is set, and the path carries a blank and Chinese characters, so a round trip that
// drops or splits any of them shows up in the comparisons.
PrintSettings sample()
{
    PrintSettings s;
    s.outputKind = 1;
    s.workbookPath = u(u"/home/老师/名单 2026.xlsx");
    s.sheetName = u(u"高一(3)班");
    s.matchField = u(u"姓名");
    // Saved as the line "1 0": one digit per box, separated by a blank.
    s.keepColumns = {true, false};
    s.chosenFields = {u(u"性别"), u(u"工作单位"), u(u"职称")};
    s.greyHeaderRow = true;
    return s;
}

} // namespace

// Seven GBK lines with CR LF, read back to the same values; the rare 䶮 survives.
TEST(PrintSettingsFile, RoundTripsAsSevenGbkLines)
{
    TempProgramFolder dir;
    PrintSettings s = sample();
    s.sheetName += u(u"䶮");
    QString error;
    ASSERT_TRUE(SavePrintSettings(s, &error)) << error.toStdString();
    const QByteArray bytes = dir.readBytes(QStringLiteral("PrintSet.dat"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Both counts being seven proves that every line ends in CR LF and that no LF stands alone.
    EXPECT_EQ(bytes.count("\r\n"), 7);
    EXPECT_EQ(bytes.count('\n'), 7);
    EXPECT_TRUE(isValidGbk(bytes));
    EXPECT_TRUE(bytes.startsWith(QByteArray("1\r\n") + toGbk(s.workbookPath) + "\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n1 0\r\n"));
    EXPECT_TRUE(bytes.endsWith(toGbk(u(u"性别 工作单位 职称")) + "\r\n1\r\n"));
    bool found = false;
    // The defaults are empty, so getting s back shows that every value was read from the file.
    EXPECT_EQ(LoadPrintSettings({}, &found), s);
    EXPECT_TRUE(found);
}

TEST(PrintSettingsFile, MissingFileGivesTheDefaults)
{
    TempProgramFolder dir;
    // Starts true so that only LoadPrintSettings can clear it when PrintSet.dat is absent.
    bool found = true;
    const PrintSettings defaults = sample();
    EXPECT_EQ(LoadPrintSettings(defaults, &found), defaults);
    EXPECT_FALSE(found);
}

// A line that does not hold what its place calls for leaves that value alone; the others are read.
TEST(PrintSettingsFile, BadLinesKeepTheDefaults)
{
    const PrintSettings d = sample();
    struct Case
    {
        const char* name;
        QString text;
        PrintSettings expected;
    };
    // Copies the defaults and applies one change, so each case states only what its text alters.
    auto with = [&d](auto change) {
        PrintSettings s = d;
        change(s);
        return s;
    };
    // Each text is read over d. "2" is no known kind and keeps kind 1. "abc" is skipped, yet the
    // next line still sets the path. An empty text makes the kind -1. In "7 x" neither box is
    // read, while "x 1" sets only the second box.
    const Case cases[] = {
        {"kind 2", QStringLiteral("2"), d},
        {"kind text", QStringLiteral("abc\r\nx.xlsx"),
         with([](PrintSettings& s) { s.workbookPath = QStringLiteral("x.xlsx"); })},
        {"kind empty means none", QStringLiteral(""), with([](PrintSettings& s) { s.outputKind = -1; })},
        {"kind 0", QStringLiteral("0"), with([](PrintSettings& s) { s.outputKind = 0; })},
        {"boxes bad", QStringLiteral("1\r\na\r\nb\r\nc\r\n7 x"), with([](PrintSettings& s) {
             s.workbookPath = QStringLiteral("a");
             s.sheetName = QStringLiteral("b");
             s.matchField = QStringLiteral("c");
         })},
        {"one box good", QStringLiteral("1\r\na\r\nb\r\nc\r\nx 1"), with([](PrintSettings& s) {
             s.workbookPath = QStringLiteral("a");
             s.sheetName = QStringLiteral("b");
             s.matchField = QStringLiteral("c");
             s.keepColumns = {true, true};
         })},
        {"grey bad", QStringLiteral("1\r\na\r\nb\r\nc\r\n0 0\r\nx  y\r\n5"), with([](PrintSettings& s) {
             s.workbookPath = QStringLiteral("a");
             s.sheetName = QStringLiteral("b");
             s.matchField = QStringLiteral("c");
             s.keepColumns = {false, false};
             // The double blank between x and y yields no empty field, and the unreadable "5"
             // keeps the grey flag true.
             s.chosenFields = {QStringLiteral("x"), QStringLiteral("y")};
         })},
        {"grey 0", QStringLiteral("1\r\na\r\nb\r\nc\r\n0 0\r\n\r\n0"), with([](PrintSettings& s) {
             s.workbookPath = QStringLiteral("a");
             s.sheetName = QStringLiteral("b");
             s.matchField = QStringLiteral("c");
             s.keepColumns = {false, false};
             // An empty sixth line clears the chosen fields instead of keeping the default ones.
             s.chosenFields = {};
             s.greyHeaderRow = false;
         })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePrintSettings(c.text, d), c.expected) << c.name;
}

// A value that holds a line break cannot move the lines after it.
TEST(PrintSettingsFile, LineBreaksInValuesStayInTheirLine)
{
    PrintSettings s = sample();
    s.workbookPath = QStringLiteral("a\r\nb");
    s.chosenFields = {QStringLiteral("x\ny"), QStringLiteral(" ")};
    const QString text = PrintSettingsText(s);
    // Seven lines give six separators, so the CR LF inside the path did not become a line of its
    // own.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 6);
    const PrintSettings back = ParsePrintSettings(text);
    EXPECT_EQ(back.sheetName, s.sheetName);
    // The LF inside "x\ny" splits it into two fields, and the lone blank gives none.
    EXPECT_EQ(back.chosenFields, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // The seventh line still holds the grey flag, which shows that no line moved.
    EXPECT_TRUE(back.greyHeaderRow);
}

TEST(PrintDocument, SourceLines)
{
    // The kind decides the joint: 0 adds no name, 1 puts a blank before the file name, and 2 puts
    // a hyphen before the path.
    EXPECT_EQ(PrintSourceLine(u(u"批量抽取结果(即时)"), 0, QString()), u(u"数据来源：批量抽取结果(即时)"));
    EXPECT_EQ(PrintSourceLine(u(u"抽取记录"), 1, QStringLiteral("a.txt")), u(u"数据来源：抽取记录 a.txt"));
    EXPECT_EQ(PrintSourceLine(u(u"其它外部文件"), 2, QStringLiteral("/x/a.txt")),
              u(u"数据来源：其它外部文件-/x/a.txt"));
}

// The simple document holds the heading, the source, every record line, the note and the print time, the
// title in the page header and the page count in the footer; it survives a save and a reopening.
TEST(PrintDocument, SimpleDocumentReadsBack)
{
    TempProgramFolder dir;
    SimplePrintContent c;
    c.title = u(u"sortilo 随机抽取");
    c.sourceLine = u(u"数据来源：抽取记录 2026_12_13_09时05分07秒.txt");
    c.records = u(u"01☆2026/12/13 9:05:07☆抽文本      ☆名单        ☆张三\r\n02☆2026/12/13 9:05:09☆抽文本      "
                  u"☆名单        ☆䶮");
    // This time reads back as "2026/12/13 9:06:00", with no leading zero on the hour.
    c.printedAt = QDateTime(QDate(2026, 12, 13), QTime(9, 6, 0));
    QString error;
    ASSERT_TRUE(BuildSimplePrintDocument(c).save(TemporaryPrintDocumentPath(), &error)) << error.toStdString();
    EXPECT_TRUE(TemporaryPrintDocumentPath().endsWith(QStringLiteral("/dwlprint_temp.docx")));
    auto doc = DocxDocument::open(TemporaryPrintDocumentPath(), &error);
    ASSERT_TRUE(doc) << error.toStdString();
    const QStringList p = doc->paragraphTexts();
    // Empty paragraphs separate the blocks, each CR LF record becomes its own paragraph, and the
    // title appears again above the print time.
    const QStringList expected = {c.title,
                                  u(u"抽取结果"),
                                  QString(),
                                  c.sourceLine,
                                  QString(),
                                  c.records.split(QStringLiteral("\r\n")).at(0),
                                  c.records.split(QStringLiteral("\r\n")).at(1),
                                  QString(),
                                  u(u"注意： 抽取结果以现场公开实际抽取情况为准！"),
                                  QString(),
                                  c.title,
                                  u(u"打印时间：2026/12/13 9:06:00")};
    EXPECT_EQ(p, expected);
    EXPECT_EQ(doc->headerText(), c.title);
    EXPECT_TRUE(doc->footerText().contains(u(u"第")));
    EXPECT_TRUE(doc->footerText().contains(u(u"页")));
}
