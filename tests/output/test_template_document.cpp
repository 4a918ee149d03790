/*
 * Tests how a draw's history records and a roster sheet become a table, and how that table and the
 * project values fill a Word template. The records string is split into lines and ☆-separated
 * fields. PrepareLinkedTable looks up each record's last field under the match field in the sheet
 * and builds a header row plus one row per found record. It asks through an AskContinue callback
 * when a key is missing. That table, with DrawTimeOfRecords' time and the project values, goes
 * into a TemplateFill, which WriteTemplateDocument puts into a copy of the template.
 */
#include "output/LinkedTable.h"
#include "output/TemplateDocument.h"

#include "core/ui/Dialogs.h"
#include "core/ui/PromptBox.h"
#include "office/DocxDocument.h"
#include "office/DocxTemplates.h"
#include "office/XlsxWorkbook.h"

#include "../office/OfficeTestHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A roster with 学号 (numbers), 姓名, 性别, 职称.
XlsxWorkbook roster()
{
    // One sheet with the header in row 1 and data from row 2. Rows and columns are 1-based, as the
    // lookups below expect.
    XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("教师")});
    XlsxSheet* s = wb.sheet(0);
    const QStringList header = {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                QStringLiteral("职称")};
    for (int c = 0; c < header.size(); ++c)
        s->setText(1, c + 1, header.at(c));
    // Each row holds name, gender and title; the number column is written separately. The third
    // title looks like a placeholder, so later checks can show that table values are copied as
    // they are. The fourth name ends in a blank, so an exact lookup of the bare name fails.
    const QList<QStringList> rows = {
        {QStringLiteral("张三"), QStringLiteral("男"), QStringLiteral("讲师")},
        {QStringLiteral("李四"), QStringLiteral("女"), QStringLiteral("教授")},
        {QStringLiteral("王五"), QStringLiteral("男"), QStringLiteral("[DWL项目名称]")},
        {QStringLiteral("赵六 "), QStringLiteral("女"), QStringLiteral("助教")},
    };
    for (int r = 0; r < rows.size(); ++r) {
        // Numbers 1 to 4 are stored as numbers in column 1; the lookup reads them back as the text
        // "1" and so on.
        s->setNumber(r + 2, 1, r + 1);
        for (int c = 0; c < rows.at(r).size(); ++c)
            s->setText(r + 2, c + 2, rows.at(r).at(c));
    }
    return wb;
}

// Builds one history line in which the number is padded to two digits and the key is the last
// ☆-separated field, so record(3, "王五") starts with "03☆" and ends with "☆王五".
QString record(int number, const char* key)
{
    return QStringLiteral("%1☆2026/12/13 9:05:07☆抽文本(名字)☆名单        ☆").arg(number, 2, 10, QLatin1Char('0')) +
           QString::fromUtf8(key);
}

// Numbers the keys from 1 in the order given and joins them with CRLF, with no line break after
// the last record.
QString records(std::initializer_list<const char*> keys)
{
    QStringList out;
    int n = 0;
    for (const char* key : keys)
        out.append(record(++n, key));
    return out.join(QStringLiteral("\r\n"));
}

// Answers the not-found question and keeps what was asked.
struct Asked
{
    // Every question passed to the callback, in the order asked.
    QStringList questions;
    bool answer = true;
    // The closure captures this, so this Asked must outlive every call made through the returned
    // function.
    AskContinue ask()
    {
        return [this](const QString& q) {
            questions.append(q);
            return answer;
        };
    }
};

// Joins all body paragraphs so a single contains() can check the whole body for leftover
// placeholder text.
QString bodyText(const DocxDocument& doc)
{
    return doc.paragraphTexts().join(u'\n');
}

} // namespace

TEST(LinkedTable, LooksUpEveryRecordAndTakesTheChosenColumns)
{
    XlsxWorkbook wb = roster();
    const XlsxSheet& s = *wb.sheet(0);
    LinkedTableRequest request;
    // The two trailing CRLFs add empty lines, which must neither become rows nor count as missing
    // keys.
    request.records = records({"张三", "李四", "王五"}) + QStringLiteral("\r\n\r\n");
    request.matchFields = QStringLiteral("姓名");
    request.withNumber = true;
    request.withTime = true;
    // 住址 is not a column of the roster, so each row gets 数据缺失 in its place instead of the call
    // failing.
    request.fields = {QStringLiteral("学号"), QStringLiteral("职称"), QStringLiteral("住址")};
    Asked asked;
    QString error;
    const auto table = PrepareLinkedTable(s, request, &error, asked.ask());
    ASSERT_TRUE(table) << error.toStdString();
    // One header row plus the three found records.
    ASSERT_EQ(table->size(), 4);
    EXPECT_EQ(table->at(0), (QStringList{QStringLiteral("抽取序号"), QStringLiteral("抽取时间"), QStringLiteral("学号"),
                                         QStringLiteral("职称"), QStringLiteral("住址")}));
    // The time cell joins the record's second and third fields with a blank, and the number cell
    // keeps the zero padding.
    EXPECT_EQ(table->at(1), (QStringList{QStringLiteral("01"), QStringLiteral("2026/12/13 9:05:07 抽文本(名字)"),
                                         QStringLiteral("1"), QStringLiteral("讲师"), QStringLiteral("数据缺失")}));
    // Row 3 is 王五, and index 3 is 职称, after the number, time and 学号 columns.
    EXPECT_EQ(table->at(3).at(3), QStringLiteral("[DWL项目名称]"));
    EXPECT_TRUE(asked.questions.isEmpty());
}

TEST(LinkedTable, AMissingKeyAsksWhetherToGoOn)
{
    XlsxWorkbook wb = roster();
    const XlsxSheet& s = *wb.sheet(0);
    LinkedTableRequest request;
    // The bare 赵六 does not equal the sheet's "赵六 ", so this key is missing and one question is
    // asked.
    request.records = records({"张三", "赵六", "李四"}); // the sheet shows "赵六 " with a blank
    request.matchFields = QStringLiteral("姓名");
    request.fields = {QStringLiteral("性别")};

    Asked yes;
    // A yes answer skips 赵六 and goes on, so the table has the header, 张三 and 李四.
    auto table = PrepareLinkedTable(s, request, nullptr, yes.ask());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 3);
    ASSERT_EQ(yes.questions.size(), 1);
    EXPECT_EQ(yes.questions.at(0), QStringLiteral("在源数据库中找不到 姓名=赵六 的数据记录！\r\n"
                                                  "可能是数据有误，或指定的匹配项目有误，还继续搜索下一条数据吗？"));

    Asked no;
    no.answer = false;
    // A no answer stops at 赵六 and still returns a table, holding only the header and 张三, rather
    // than failing.
    table = PrepareLinkedTable(s, request, nullptr, no.ask());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 2); // 李四 is not read any more

    // The window asks in a question box: No is the default.
    const AskContinue box = [](const QString& question) {
        return ShowPrompt(KeyNotFoundBox(question)) == MsgAnswer::Yes;
    };
    MessageBox::clearHistory();
    // The queued Yes answers the next box, so the lookup continues and 李四 is read.
    MessageBox::setNextAnswer(MsgAnswer::Yes);
    table = PrepareLinkedTable(s, request, nullptr, box);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 3);
    EXPECT_EQ(MessageBox::history().size(), 1);
    MessageBox::clearHistory();
    // With no answer queued, the box gives its default, No, which stops the lookup before 李四.
    table = PrepareLinkedTable(s, request, nullptr, box);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 2);
    // Without a caller's answer the box's default is taken.
    table = PrepareLinkedTable(s, request);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 2);
    EXPECT_EQ(MessageBox::history().size(), 1);
}

TEST(LinkedTable, FailsWithoutRowsOrWithShortRecords)
{
    XlsxWorkbook wb = roster();
    const XlsxSheet& s = *wb.sheet(0);
    struct Case
    {
        const char* what;
        QString records;
        bool withTime;
        const char* matchFields;
    };
    // In the first case the only key is missing and the asker answers yes, so no data row is left.
    // In the last case the key 1|张三|男 splits into three values against two match fields.
    const Case cases[] = {
        {"no key found", records({"钱七"}), false, "姓名"},
        {"one field", QStringLiteral("张三"), false, "姓名"},
        {"two fields but the time needs three", QStringLiteral("01☆张三"), true, "姓名"},
        {"more values than match fields", records({"1|张三|男"}), false, "学号|姓名"},
    };
    for (const Case& c : cases) {
        LinkedTableRequest request;
        request.records = c.records;
        request.matchFields = QString::fromUtf8(c.matchFields);
        request.withTime = c.withTime;
        request.fields = {QStringLiteral("性别")};
        Asked asked;
        QString error;
        EXPECT_FALSE(PrepareLinkedTable(s, request, &error, asked.ask())) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    LinkedTableRequest two;
    two.records = QStringLiteral("01☆张三");
    two.matchFields = QStringLiteral("姓名");
    // A two-field record is enough when no time column is asked for, and the error pointer and ask
    // function may be omitted.
    EXPECT_TRUE(PrepareLinkedTable(s, two)); // two fields do without the time
}

TEST(LinkedTable, FindsFieldColumnsUpToTheFirstEmptyHeader)
{
    XlsxWorkbook wb = roster();
    XlsxSheet& s = *wb.sheet(0);
    // Column 5 stays empty, so the header scan stops there and 住址 in column 6 is never seen.
    s.setText(1, 6, QStringLiteral("住址"));
    // Returns the 1-based column of a header whose whole text matches, or 0 when none does, so the
    // prefix 姓 is not found.
    EXPECT_EQ(FindFieldColumn(s, QStringLiteral("姓名")), 2);
    EXPECT_EQ(FindFieldColumn(s, QStringLiteral("住址")), 0);
    EXPECT_EQ(FindFieldColumn(s, QStringLiteral("姓")), 0);
}

TEST(TemplateDocument, FillsThePlaceholdersAndPutsTheTableInPlace)
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("PrintMB.docx"));
    {
        DocxDocument t = DocxDocument::create();
        // Every placeholder appears once, except 抽取结果, which appears twice to show that only its
        // first use takes the table.
        t.typeText(QStringLiteral("[DWL项目名称]\n评审时间：[DWL评审时间]\n评审地点：[DWL评审地点]\n"
                                  "抽取时间：[DWL抽取时间]\n[DWL抽取结果]\n（完）\n附：[DWL抽取结果]"));
        ASSERT_TRUE(t.save(templatePath));
    }
    TemplateFill fill;
    fill.table = {{QStringLiteral("姓名"), QStringLiteral("职称")},
                  {QStringLiteral("张三"), QStringLiteral("讲师")},
                  {QStringLiteral("李四"), QStringLiteral("[DWL评审地点]")},
                  {QStringLiteral("王五"), QStringLiteral("教授")}};
    // The leading empty line is skipped, and the time is taken from the first record's second
    // field.
    fill.drawTime = DrawTimeOfRecords(QStringLiteral("\r\n") + records({"张三"}));
    // The project title itself holds a placeholder, which must stay as typed once it is put in.
    fill.project = {QStringLiteral("职称评审[DWL评审时间]"), QStringLiteral("2026年12月"),
                    QStringLiteral("三楼会议室")};
    fill.pageHeader = QStringLiteral("sortilo 打印时间：2026/12/13 9:30");
    fill.greyHeaderRow = true;
    const QString output = dir.filePath(QStringLiteral("dwlprint_temp.docx"));
    QString error;
    ASSERT_TRUE(WriteTemplateDocument(templatePath, fill, output, &error)) << error.toStdString();

    std::optional<DocxDocument> doc = DocxDocument::open(output);
    ASSERT_TRUE(doc);
    // The first [DWL抽取结果] paragraph becomes the only table, with one Word row per table row.
    // cellText takes 1-based table, row and column.
    ASSERT_EQ(doc->tableCount(), 1);
    EXPECT_EQ(doc->rowCount(1), 4);
    EXPECT_EQ(doc->cellText(1, 1, 1), QStringLiteral("姓名"));
    EXPECT_EQ(doc->cellText(1, 1, 2), QStringLiteral("职称"));
    EXPECT_EQ(doc->cellText(1, 4, 1), QStringLiteral("王五"));
    // Values put in are never replaced again, in the text or in the table.
    EXPECT_EQ(doc->cellText(1, 3, 2), QStringLiteral("[DWL评审地点]"));
    const QStringList paragraphs = doc->paragraphTexts();
    // Paragraph 0 is the filled title line.
    EXPECT_EQ(paragraphs.value(0), QStringLiteral("职称评审[DWL评审时间]"));
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("评审时间：2026年12月")));
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("评审地点：三楼会议室")));
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("抽取时间：2026/12/13 9:05:07")));
    EXPECT_TRUE(paragraphs.contains(QStringLiteral("附：[DWL抽取结果]"))); // the table fills the first only
    EXPECT_EQ(doc->headerText(), fill.pageHeader);
}

TEST(TemplateDocument, TheTableGoesToTheStartWithoutItsPlaceholder)
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("PrintMB.docx"));
    {
        DocxDocument t = DocxDocument::create();
        // No [DWL抽取结果] here, yet the table is still inserted, and no placeholder text may remain
        // anywhere in the body.
        t.typeText(QStringLiteral("标题 [DWL项目名称]\n正文"));
        ASSERT_TRUE(t.save(templatePath));
    }
    TemplateFill fill;
    fill.table = {{QStringLiteral("姓名")}, {QStringLiteral("张三")}};
    fill.project.ProjectTitle = QStringLiteral("期末");
    const QString output = dir.filePath(QStringLiteral("out.docx"));
    ASSERT_TRUE(WriteTemplateDocument(templatePath, fill, output));
    std::optional<DocxDocument> doc = DocxDocument::open(output);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->tableCount(), 1);
    EXPECT_EQ(doc->cellText(1, 2, 1), QStringLiteral("张三"));
    EXPECT_FALSE(bodyText(*doc).contains(QStringLiteral("[DWL")));
    EXPECT_TRUE(bodyText(*doc).contains(QStringLiteral("标题 期末")));
}

TEST(TemplateDocument, AMissingTemplateWritesNothing)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.docx"));
    QString error;
    // A default TemplateFill is enough, because the missing template ends the call before anything
    // else is done.
    EXPECT_FALSE(WriteTemplateDocument(dir.filePath(QStringLiteral("PrintMB.docx")), {}, output, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("PrintMB.docx"))) << error.toStdString();
    // Nothing is created at the output path when the template cannot be read.
    EXPECT_FALSE(QFile::exists(output));
}

TEST(TemplateDocument, ThePrintTemplateShippedIsFilledWhole)
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("PrintMB.docx"));
    // The template the program ships, from the writer of its template folder.
    ASSERT_TRUE(MakeDocxTemplates(dir.path()));
    XlsxWorkbook wb = roster();
    LinkedTableRequest request;
    request.records = records({"张三", "李四", "王五"});
    request.matchFields = QStringLiteral("姓名");
    request.fields = {QStringLiteral("姓名"), QStringLiteral("性别")};
    const auto table = PrepareLinkedTable(*wb.sheet(0), request);
    ASSERT_TRUE(table);
    TemplateFill fill;
    fill.table = *table;
    // Only the match field and two output fields are set; no number or time column is asked for.
    fill.drawTime = DrawTimeOfRecords(request.records);
    const QString output = dir.filePath(QStringLiteral("out.docx"));
    ASSERT_TRUE(WriteTemplateDocument(templatePath, fill, output));
    std::optional<DocxDocument> doc = DocxDocument::open(output);
    ASSERT_TRUE(doc);
    ASSERT_GE(doc->tableCount(), 1);
    // Counts tables whose first cell is 姓名 with a header and three rows. Exactly one such table
    // means the shipped template takes the table once.
    int withRows = 0;
    for (int t = 1; t <= doc->tableCount(); ++t) {
        if (doc->cellText(t, 1, 1) == QStringLiteral("姓名") && doc->rowCount(t) == 4)
            ++withRows;
    }
    EXPECT_EQ(withRows, 1);
    // The project values are left empty, yet no placeholder may remain in the body, page header or
    // footer.
    EXPECT_FALSE(bodyText(*doc).contains(QStringLiteral("[DWL")));
    EXPECT_FALSE(doc->headerText().contains(QStringLiteral("[DWL")));
    EXPECT_FALSE(doc->footerText().contains(QStringLiteral("[DWL")));
}
