/*
 * Checks SheetImport, which turns a worksheet into fields and rows and builds filtered, joined
 * previews from chosen columns and conditions. Each table is written as text cells to a real .xlsx
 * and read back through ReadTable, so the tests see the reader's cell texts. MatchCondition
 * compares values as text, number or date. BuildCombinedPreview applies every ticked condition
 * that has a value, reports each unusable condition once, and lists cells that are no dates by
 * their worksheet row. Smaller helpers cover the name column, default list and file names, and
 * separators.
 */
#include "core/TextFiles.h"
#include "office/XlsxWorkbook.h"
#include "sources/SheetImport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using SheetImport::Condition;
using SheetImport::Table;

// A worksheet of text cells written to a real .xlsx and read back, so that the shown texts come from the
// reader.
Table tableOf(const std::vector<std::vector<const char*>>& cells)
{
    // The folder is removed when tableOf returns; by then the table has already been read into
    // memory.
    QTemporaryDir dir;
    XlsxWorkbook book = XlsxWorkbook::create({QStringLiteral("学生")});
    XlsxSheet* sheet = book.sheet(0);
    for (size_t r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < int(cells[r].size()); ++c) {
            const QString text = QString::fromUtf8(cells[r][size_t(c)]);
            // Empty texts are not written, so those cells are absent from the file. Rows and
            // columns are 1-based in setText.
            if (!text.isEmpty())
                sheet->setText(int(r) + 1, c + 1, text);
        }
    }
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    EXPECT_TRUE(book.save(path));
    std::optional<XlsxWorkbook> read = XlsxWorkbook::open(path);
    EXPECT_TRUE(read.has_value());
    return SheetImport::ReadTable(*read->sheet(0));
}

// Two heights carry a cm unit and one is abc, which numeric comparisons read as 0.
Table students()
{
    return tableOf({{"学号", "姓名", "性别", "身高"},
                    {"01", "张三", "男", "165cm"},
                    {"02", "李四", "女", "170"},
                    {"03", "王五", "男", "175cm"},
                    {"04", "赵六", "男", "abc"}});
}

// Builds a ticked condition on a zero-based column, so column 2 is the third heading. Method,
// value and type stay exactly as written, including unknown ones.
Condition condition(int column, const char* method, const char* value, const char* type)
{
    return {true, column, QString::fromUtf8(method), QString::fromUtf8(value), QString::fromUtf8(type)};
}

} // namespace

TEST(SheetImportTest, HeaderAndRowsEndAtTheFirstEmptyCell)
{
    // The third heading is empty, so only the first two columns become fields. The fourth row's
    // first cell is empty, so reading stops there and the fifth row is never reached.
    const Table t = tableOf({{"学号", "姓名", "", "备注"},
                             {"1", " 张三 ", "x", "甲\r\n乙"},
                             {"2", "李四\n王", "", "丙\r丁"},
                             {"", "不算", "", ""},
                             {"4", "也不算", "", ""}});
    EXPECT_EQ(t.fields, (QStringList{QStringLiteral("学号"), QStringLiteral("姓名")}));
    ASSERT_EQ(t.rows.size(), 2u);
    // Cells keep their spaces (conditions see them); a line break never splits a row.
    EXPECT_EQ(t.rows[0], (QStringList{QStringLiteral("1"), QStringLiteral(" 张三 ")}));
    // A line break inside a cell becomes a single space. OneLine maps each CRLF, CR and LF to one
    // space.
    EXPECT_EQ(t.rows[1], (QStringList{QStringLiteral("2"), QStringLiteral("李四 王")}));
    EXPECT_EQ(SheetImport::OneLine(QStringLiteral("甲\r\n乙\r丙\n丁")), QStringLiteral("甲 乙 丙 丁"));
}

TEST(SheetImportTest, NameFieldAndFileNames)
{
    // Headings are trimmed, and the name heading is accepted with up to two spaces between its two
    // characters. Three spaces, or another word, gives -1.
    const struct
    {
        QStringList fields;
        int index;
    } cases[] = {
        {{QStringLiteral("学号"), QStringLiteral("姓名")}, 1},
        {{QStringLiteral("学号"), QStringLiteral(" 姓名 ")}, 1},
        {{QStringLiteral("姓 名")}, 0},
        {{QStringLiteral("姓  名")}, 0},
        {{QStringLiteral("姓   名")}, -1},
        {{QStringLiteral("名字")}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetImport::NameFieldIndex(c.fields), c.index) << c.fields.join(u',').toStdString();

    // A lower-case .xls is removed even inside a longer ending, so 名单.xlsx gives 名单x, while the
    // upper-case 名单.XLSX is kept whole. ListFileName appends .txt unless the name already ends in
    // lower-case .txt.
    EXPECT_EQ(SheetImport::DefaultListName(QStringLiteral("/x/名单.xls")), QStringLiteral("名单"));
    EXPECT_EQ(SheetImport::DefaultListName(QStringLiteral("/x/名单.xlsx")), QStringLiteral("名单x"));
    EXPECT_EQ(SheetImport::DefaultListName(QStringLiteral("/x/名单.XLSX")), QStringLiteral("名单.XLSX"));
    EXPECT_EQ(SheetImport::ListFileName(QStringLiteral("名单.TXT")), QStringLiteral("名单.TXT.txt"));
    EXPECT_EQ(SheetImport::ListFileName(QStringLiteral("名单.txt")), QStringLiteral("名单.txt"));
}

TEST(SheetImportTest, NamePreviewJoinsTrimmedFieldsInColumnOrder)
{
    const Table t = tableOf({{"学号", "姓名", "班级"}, {"1", " 张三 ", "一班"}, {"2", "", ""}, {"3", "王五", "三班"}});
    // Each row gives one CRLF-separated line of trimmed cells joined by the separator. A row whose
    // chosen cells are empty still gives a line: empty for one column, the bare separator for two.
    EXPECT_EQ(SheetImport::NamePreview(t, {1}, QStringLiteral("|")), QStringLiteral("张三\r\n\r\n王五"));
    EXPECT_EQ(SheetImport::NamePreview(t, {1, 2}, QStringLiteral("|")), QStringLiteral("张三|一班\r\n|\r\n王五|三班"));
}

TEST(SheetImportTest, TypedComparisons)
{
    // With no type, 9 is greater than 10 because the values compare as text; as numbers it is not.
    // Numbers use the value's leading part, so 170cm is at least 170, and 3.5 equals 3.50. Dates
    // accept slashes, dashes, 年月日 and times. An impossible day, a value or target that is no date,
    // an unknown method or an unknown type never matches, even with 不等于.
    const struct
    {
        const char* value;
        const char* method;
        const char* target;
        const char* type;
        bool result;
    } cases[] = {
        {"9", "大于", "10", "文本", true},
        {"9", "大于", "10", "数值", false},
        {"9", "大于", "10", "", true}, // no type compares as text
        {"男", "等于", "男", "文本", true},
        {"男 ", "等于", "男", "文本", false},
        {"abc", "等于", "0", "数值", true},
        {"170cm", "大于等于", "170", "数值", true},
        {"165cm", "大于等于", "170", "数值", false},
        {"175", "小于等于", "170", "数值", false},
        {"3.5", "不等于", "3.50", "数值", false},
        {"2020/1/5", "大于", "2019-12-31", "日期", true},
        {"2020年1月5日", "等于", "2020-01-05", "日期", true},
        {"2020-1-5 8:30", "大于", "2020/1/5", "日期", true},
        {"2020-1-5 8:30:15", "小于", "2020-1-5 8:30:16", "日期", true},
        {"2020-2-30", "不等于", "2020-1-1", "日期", false}, // no such day: never matches
        {"明天", "不等于", "2020-1-1", "日期", false},
        {"2020-1-1", "小于", "abc", "日期", false},
        {"1", "约等于", "1", "文本", false},
        {"1", "等于", "1", "请选择", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SheetImport::MatchCondition(QString::fromUtf8(c.value), QString::fromUtf8(c.method),
                                              QString::fromUtf8(c.target), QString::fromUtf8(c.type)),
                  c.result)
            << c.value << " " << c.method << " " << c.target << " " << c.type;
    }
}

TEST(SheetImportTest, PreviewKeepsTheRowsThatPassEveryCondition)
{
    const Table t = students();
    SheetImport::CombinedRequest request;
    request.columns = {0, 1, 2};
    // With no separator set, columns join with |. Only one row is 男 and at least 170; abc reads as
    // 0 and so fails.
    request.conditions = {condition(2, "等于", "男", "文本"), condition(3, "大于等于", "170", "数值")};
    SheetImport::CombinedPreview p = SheetImport::BuildCombinedPreview(t, request);
    EXPECT_TRUE(p.errors.isEmpty());
    EXPECT_EQ(p.rows, QStringLiteral("03|王五|男"));
    // The action-line fields are separated by <quorvint>; with action type 0, the last field is
    // 无动作信息.
    EXPECT_EQ(p.actionLines, QStringLiteral("4<quorvint>03|王五|男<quorvint>0<quorvint>无动作信息"));

    // A condition with an empty value, or not ticked, is left out.
    request.conditions = {condition(2, "等于", "", "文本"), condition(3, "大于", "999", "数值")};
    // Unticked, the 999 condition is ignored, and so is the empty-value condition, so all four
    // rows remain.
    request.conditions[1].used = false;
    // Action type 2 with actionColumn 1 puts each row's name after the type, and the chosen
    // separator replaces | in the joined row.
    request.actionType = 2;
    request.actionColumn = 1;
    request.separator = QStringLiteral("-");
    p = SheetImport::BuildCombinedPreview(t, request);
    EXPECT_EQ(p.rowCount, 4);
    EXPECT_EQ(SplitCrLf(p.rows).value(1), QStringLiteral("02-李四-女"));
    EXPECT_TRUE(p.actionLines.startsWith(QStringLiteral("2<quorvint>01-张三-男<quorvint>2<quorvint>张三\r\n")));
}

TEST(SheetImportTest, AConditionThatCannotBeUsedIsReportedOnce)
{
    const Table t = students();
    SheetImport::CombinedRequest request;
    request.columns = {1};
    // An unknown type or method gives one message per bad condition, in condition order. A column
    // of -1, or one past the last field such as 9, gives the no-item message for condition 1; the
    // valid second condition adds nothing.
    const struct
    {
        std::vector<Condition> conditions;
        QStringList errors;
    } cases[] = {
        {{condition(2, "等于", "男", "请选择")}, {QStringLiteral("无法识别的数据类型:请选择")}},
        {{condition(2, "约等于", "男", "文本")}, {QStringLiteral("无法识别的比较方法:约等于")}},
        {{condition(2, "约等于", "男", "文本"), condition(3, "等于", "1", "整数")},
         {QStringLiteral("无法识别的比较方法:约等于"), QStringLiteral("无法识别的数据类型:整数")}},
        {{condition(-1, "等于", "男", "文本"), condition(0, "等于", "01", "文本")},
         {QStringLiteral("过滤条件1没有选择项目名称！")}},
        {{condition(9, "等于", "男", "文本")}, {QStringLiteral("过滤条件1没有选择项目名称！")}},
    };
    for (const auto& c : cases) {
        request.conditions = c.conditions;
        const SheetImport::CombinedPreview p = SheetImport::BuildCombinedPreview(t, request);
        // One message per condition, however many rows the table has; nothing is built.
        EXPECT_EQ(p.errors, c.errors);
        EXPECT_TRUE(p.rows.isEmpty());
        EXPECT_TRUE(p.actionLines.isEmpty());
    }
}

// Dates in the forms tables use are compared; a cell that is no date is named by its worksheet row, and a
// target that is no date stops the preview with a message.
TEST(SheetImportTest, DateConditionsReadCommonFormsAndNameTheRest)
{
    // Birthdays in dot, compact eight-digit, plain-number and Chinese forms. The test expects 王五's
    // number cell to match the same day as the others.
    const Table t = tableOf({{"姓名", "生日"},
                             {"张三", "2010.1.1"},
                             {"李四", "20100315"},
                             {"王五", "40179"},
                             {"赵六", "2010年1月1日"},
                             {"钱七", "不详"},
                             {"孙八", ""}});
    SheetImport::CombinedRequest request;
    request.columns = {0};
    request.conditions = {condition(1, "等于", "2010-01-01", "日期")};
    SheetImport::CombinedPreview p = SheetImport::BuildCombinedPreview(t, request);
    EXPECT_TRUE(p.errors.isEmpty());
    EXPECT_EQ(p.rows, QStringLiteral("张三\r\n王五\r\n赵六"));
    // 不详 is no date and is listed by worksheet row, counting the heading as row 1, so it is row 6.
    // The empty cell is not listed.
    EXPECT_EQ(p.noDates, QStringList{QStringLiteral("第6行：不详")});

    // A year-and-month target works as a date; only the March date lies after it, so neither 1
    // January row does.
    request.conditions = {condition(1, "大于", "2010-01", "日期")};
    EXPECT_EQ(SheetImport::BuildCombinedPreview(t, request).rows, QStringLiteral("李四"));

    // A target that is no date gives one message and no rows.
    request.conditions = {condition(1, "等于", "去年", "日期")};
    p = SheetImport::BuildCombinedPreview(t, request);
    EXPECT_EQ(p.errors, QStringList{QStringLiteral("过滤条件1的值不是日期：去年")});
    EXPECT_TRUE(p.rows.isEmpty());
}

TEST(SheetImportTest, Separators)
{
    // The pipe and two spaces are usable; a single space and an empty text are not.
    EXPECT_TRUE(SheetImport::IsUsableSeparator(QStringLiteral("|")));
    EXPECT_TRUE(SheetImport::IsUsableSeparator(QStringLiteral("  ")));
    EXPECT_FALSE(SheetImport::IsUsableSeparator(QStringLiteral(" ")));
    EXPECT_FALSE(SheetImport::IsUsableSeparator(QString()));
}
