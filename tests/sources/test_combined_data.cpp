// Combined data without a window: the four files read from GBK bytes, the typed conditions, the action
// index, and the checks and plan of the multi-group draw with its settings file.
#include "core/Gbk.h"
#include "sources/CombinedData.h"
#include "sources/Conditions.h"
#include "sources/MultiGroup.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Encodes each line as GBK and ends every line with CRLF, the last one too, which is the form the
// program's data files take.
QByteArray crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += toGbk(l) + "\r\n";
    return bytes;
}

// Turns a UTF-16 literal into a QString so Chinese text needs no escapes.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// Four files are written by hand. The empty line in the row file is dropped from rows, the field
// names come from the one line split on |, and the file-info lines give the workbook, then the
// sheet. Each action line has four <quorvint> parts: the second is the row that keys it, the third
// its type and the fourth its info.
TEST(CombinedData, HandWrittenGbkFilesGiveRowsNamesActionsAndSource)
{
    TempProgramFolder dir;
    dir.writeBytes(QStringLiteral("ComboDataTempFile.lu"),
                   crlf({s(u"01|张三|男"), s(u"02|李四|女"), QString(), s(u"03|王五|男")}));
    dir.writeBytes(QStringLiteral("ComboDataTempFile_h.lu"),
                   crlf({s(u"2<quorvint>01|张三|男<quorvint>2<quorvint>资料\\张三.txt"),
                         s(u"3<quorvint>02|李四|女<quorvint>1<quorvint>语文.docx"),
                         s(u"4<quorvint>03|王五|男<quorvint>0<quorvint>无动作信息")}));
    dir.writeBytes(QStringLiteral("ComboDataZD.lu"), crlf({s(u"学号|姓名|性别")}));
    dir.writeBytes(QStringLiteral("ComboDataFileInf.lu"), crlf({s(u"D:\\数据\\学生.xlsx"), s(u"Sheet1")}));

    const CombinedData::Snapshot data = CombinedData::load();
    EXPECT_EQ(data.rows, (QStringList{s(u"01|张三|男"), s(u"02|李四|女"), s(u"03|王五|男")}));
    EXPECT_EQ(data.fieldNames, (QStringList{s(u"学号"), s(u"姓名"), s(u"性别")}));
    ASSERT_TRUE(data.source.has_value());
    EXPECT_EQ(data.source->workbook, s(u"D:\\数据\\学生.xlsx"));
    EXPECT_EQ(data.source->sheet, QStringLiteral("Sheet1"));
    EXPECT_EQ(data.actions.size(), 3);
    EXPECT_EQ(data.actions.find(s(u"01|张三|男")).type, 2);
    EXPECT_EQ(data.actions.find(s(u"01|张三|男")).info, s(u"资料\\张三.txt"));
    EXPECT_EQ(data.actions.find(s(u"02|李四|女")).type, 1);
    // A row with no action line gives type 0 and empty info instead of failing.
    EXPECT_EQ(data.actions.find(s(u"不存在")).type, 0);
    EXPECT_TRUE(data.actions.find(s(u"不存在")).info.isEmpty());
    // describeRow pairs each name with the field at the same index as name：value, and joins the
    // pairs with CRLF.
    EXPECT_EQ(CombinedData::describeRow(data.fieldNames, data.rows[0]), s(u"学号：01\r\n姓名：张三\r\n性别：男"));
}

// With none of the four files present, load returns an empty snapshot with no source instead of an
// error.
TEST(CombinedData, MissingFilesGiveNothing)
{
    TempProgramFolder dir;
    const CombinedData::Snapshot data = CombinedData::load();
    EXPECT_TRUE(data.rows.isEmpty());
    EXPECT_TRUE(data.fieldNames.isEmpty());
    EXPECT_EQ(data.actions.size(), 0);
    EXPECT_FALSE(data.source.has_value());
}

// Of the five lines, the second 甲|1 line loses to the first and the line with one part is skipped.
// Type 1.6 rounds to 2, and a type of abc with no info part still keeps 丙, with type 0. That
// leaves three entries.
TEST(CombinedData, ActionIndexKeepsTheFirstOfTwoEqualRowsAndSkipsDamagedLines)
{
    const CombinedData::ActionIndex index(s(u"2<quorvint>甲|1<quorvint>1<quorvint>a.doc\r\n"
                                            u"只有一段\r\n"
                                            u"3<quorvint>甲|1<quorvint>2<quorvint>b.txt\r\n"
                                            u"4<quorvint>乙<quorvint>1.6<quorvint>c.doc\r\n"
                                            u"5<quorvint>丙<quorvint>abc"));
    EXPECT_EQ(index.size(), 3);
    EXPECT_EQ(index.find(s(u"甲|1")).info, QStringLiteral("a.doc"));
    EXPECT_EQ(index.find(s(u"乙")).type, 2); // rounded
    EXPECT_EQ(index.find(s(u"丙")).type, 0);
    EXPECT_TRUE(index.find(s(u"丙")).info.isEmpty());
}

// Fields split only on |. An index past the last field or below zero gives no value, and two bars
// in a row give an empty field. describeRow fills a missing field with nothing.
TEST(CombinedData, FieldsOfShortRowsAndOtherSeparators)
{
    EXPECT_EQ(CombinedData::field(u"a|b|c", 2).value(), u"c");
    EXPECT_EQ(CombinedData::field(u"a||c", 1).value(), u"");
    EXPECT_FALSE(CombinedData::field(u"a|b", 2).has_value());
    EXPECT_FALSE(CombinedData::field(u"a|b", -1).has_value());
    // A row joined by another separator is one field.
    EXPECT_EQ(CombinedData::field(u"01,张三", 0).value(), s(u"01,张三"));
    EXPECT_EQ(CombinedData::describeRow({s(u"学号"), s(u"姓名")}, s(u"01,张三")), s(u"学号：01,张三\r\n姓名："));
}

// One table row: the value compared with the target by the method under the data type, and the
// expected result.
struct MatchCase
{
    const char16_t* value;
    const char16_t* method;
    const char16_t* target;
    const char16_t* type;
    bool result;
};

// The table fixes each type's rules. Text compares by character codes, so 9 is greater than 10.
// Numbers take the leading number, so 170cm is 170, abc is 0 and 1e2 is 100. Dates accept many
// written forms, including a day number whose fraction is the time of day, as 40179.75 pairs with
// 18:00. Any value that is no real date matches under no method, not even 不等于.
TEST(Conditions, MatchByDataTypeTable)
{
    const MatchCase cases[] = {
        {u"9", u"大于", u"10", u"文本", true},
        {u"9", u"大于", u"10", u"数值", false},
        {u"9", u"小于", u"10", u"数值", true},
        {u"9", u"大于", u"10", u"", true}, // empty type is text
        {u"abc", u"等于", u"0", u"数值", true},
        {u"170cm", u"等于", u"170", u"数值", true},
        {u" 1e2", u"等于", u"100", u"数值", true},
        {u"男", u"等于", u"男", u"文本", true},
        {u"男", u"不等于", u"男", u"文本", false},
        {u"a", u"等于", u"A", u"文本", false}, // case-sensitive
        {u"B", u"小于", u"a", u"文本", true},  // character codes
        {u"2024-3-5", u"等于", u"2024/03/05", u"日期", true},
        {u"2024年3月5日", u"小于", u"2024-3-6", u"日期", true},
        {u"2024-3-5 8:30", u"大于", u"2024-3-5", u"日期", true},
        {u"2024年3月5日8:30:15", u"大于等于", u"2024/3/5 08:30:15", u"日期", true},
        {u"2024-2-30", u"不等于", u"2024-3-1", u"日期", false}, // no such day: never matches
        {u"明天", u"不等于", u"2024-3-1", u"日期", false},
        {u"2024-3-1", u"等于", u"昨天", u"日期", false},
        {u"2024-3-1 25:00", u"大于", u"2000-1-1", u"日期", false},
        {u"5", u"小于等于", u"5", u"数值", true},
        {u"6", u"小于等于", u"5", u"数值", false},
        // The forms Chinese tables use besides those.
        {u"2010.1.1", u"等于", u"2010-1-1", u"日期", true},
        {u"2010.01.02", u"大于", u"2010/1/1", u"日期", true},
        {u"20100101", u"等于", u"2010年1月1日", u"日期", true},
        {u"20100101 12:00", u"大于", u"2010-1-1", u"日期", true},
        {u"2010-01", u"等于", u"2010-1-1", u"日期", true},
        {u"2010.2", u"小于", u"2010-2-2", u"日期", true},
        {u"2010年3月", u"等于", u"2010/3/1", u"日期", true},
        {u"2010年", u"等于", u"20100101", u"日期", true},
        {u"2010", u"小于", u"2010-1-2", u"日期", true},
        {u" 2010 年 1 月 1 号 ", u"等于", u"2010.1.1", u"日期", true},
        {u"40179", u"等于", u"2010-1-1", u"日期", true}, // a day number kept as text
        {u"40179.75", u"等于", u"2010-1-1 18:00", u"日期", true},
        {u"2010-1-1", u"等于", u"40179", u"日期", true},
        {u"2010.13.1", u"不等于", u"2010-1-1", u"日期", false}, // no such month
        {u"20101301", u"不等于", u"2010-1-1", u"日期", false},
        {u"2010-1.1", u"不等于", u"2010-1-1", u"日期", false}, // mixed separators
        {u"123", u"不等于", u"2010-1-1", u"日期", false},
        {u"99999999", u"不等于", u"2010-1-1", u"日期", false},
    };
    for (const MatchCase& c : cases) {
        QString error;
        EXPECT_EQ(MatchByDataType(s(c.value), s(c.method), s(c.target), s(c.type), &error), c.result)
            << qPrintable(s(c.value) + u' ' + s(c.method) + u' ' + s(c.target) + u' ' + s(c.type));
        // Known types and methods never set the error, whatever the result.
        EXPECT_TRUE(error.isEmpty());
    }
}

// An unknown type or method makes the match false and writes the name that was not known.
// CompareByMethod works without an error pointer and compares as text, as 9 greater than 10 shows.
TEST(Conditions, UnknownTypeOrMethodIsReportedAndNeverMatches)
{
    QString error;
    EXPECT_FALSE(MatchByDataType(QStringLiteral("1"), s(u"等于"), QStringLiteral("1"), s(u"请选择"), &error));
    EXPECT_EQ(error, s(u"无法识别的数据类型:请选择"));
    error.clear();
    EXPECT_FALSE(MatchByDataType(QStringLiteral("1"), s(u"约等于"), QStringLiteral("1"), s(u"数值"), &error));
    EXPECT_EQ(error, s(u"无法识别的比较方法:约等于"));
    error.clear();
    EXPECT_FALSE(CompareByMethod(QStringLiteral("1"), s(u"请选择"), QStringLiteral("1"), &error));
    EXPECT_EQ(error, s(u"无法识别的比较方法:请选择"));
    EXPECT_TRUE(CompareByMethod(QStringLiteral("9"), s(u"大于"), QStringLiteral("10")));
}

// Field 2 is the third part. As numbers, 165cm is 165 and abc is 0, so only 170 and 175cm pass. As
// text, abc sorts above 170 by character code and passes too. The row 05|戊 has no third field and
// is dropped both times.
TEST(Conditions, HeightAtLeast170AsNumberAndAsText)
{
    const QStringList rows{s(u"01|甲|165cm"), s(u"02|乙|170"), s(u"03|丙|175cm"), s(u"04|丁|abc"), s(u"05|戊")};
    const auto number = Conditions::Condition::make(s(u"大于等于"), QStringLiteral("170"), s(u"数值"));
    ASSERT_TRUE(std::holds_alternative<Conditions::Condition>(number));
    EXPECT_EQ(Conditions::filterRows(rows, 2, std::get<Conditions::Condition>(number)),
              (QStringList{s(u"02|乙|170"), s(u"03|丙|175cm")}));
    const auto text = Conditions::Condition::make(s(u"大于等于"), QStringLiteral("170"), s(u"文本"));
    EXPECT_EQ(Conditions::filterRows(rows, 2, std::get<Conditions::Condition>(text)),
              (QStringList{s(u"02|乙|170"), s(u"03|丙|175cm"), s(u"04|丁|abc")}));
    // A column past the end of every row matches nothing.
    EXPECT_TRUE(Conditions::filterRows(rows, 7, std::get<Conditions::Condition>(text)).isEmpty());
}

// A date condition names the rows whose field is no date instead of dropping them silently; an empty
// field is simply no match.
TEST(Conditions, RowsWithoutADateAreNamed)
{
    // Row 01 is another form of the same day and row 04 is its day number. Row 03 has an empty
    // field and row 05 a different date, so neither is named, while 明天 is. For 25 entries,
    // notDatesText lists the first 20 and then the total.
    const QStringList rows{s(u"01|甲|2010.1.1"), s(u"02|乙|明天"), s(u"03|丙|"), s(u"04|丁|40179"), s(u"05|戊|2009年")};
    const auto made = Conditions::Condition::make(s(u"等于"), s(u"2010-01-01"), s(u"日期"));
    ASSERT_TRUE(std::holds_alternative<Conditions::Condition>(made));
    QStringList noDates;
    EXPECT_EQ(Conditions::filterRows(rows, 2, std::get<Conditions::Condition>(made), &noDates),
              (QStringList{s(u"01|甲|2010.1.1"), s(u"04|丁|40179")}));
    EXPECT_EQ(noDates, QStringList{s(u"02|乙|明天")});
    EXPECT_EQ(Conditions::notDatesText(noDates), s(u"以下数据不是日期，没有参与比较：\r\n02|乙|明天"));
    QStringList many;
    for (int i = 1; i <= 25; ++i)
        many.append(QStringLiteral("第%1行：x").arg(i));
    const QString text = Conditions::notDatesText(many);
    EXPECT_TRUE(text.contains(s(u"第20行：x")));
    EXPECT_FALSE(text.contains(s(u"第21行：x")));
    EXPECT_TRUE(text.endsWith(s(u"……共25项")));
}

// checkSources needs at least one ticked row, a name found in the entries (matched here without
// regard to case) and a count of at least 1. Messages number rows by a label of their own: row
// index 10 is group 20. Groups come back in row-index order, and plan names each part by its file
// without .txt, numbers the groups from 0 and reads the per-line count from the text.
TEST(MultiGroup, SourceChecksInRowOrder)
{
    const QStringList entries{s(u"一班.txt"), s(u"二班.txt")};
    BatchRows rows = MultiGroup::defaultSourceRows();
    EXPECT_EQ(std::get<QString>(MultiGroup::checkSources(rows, entries)), s(u"您至少要勾选一组！"));
    rows[0].ticked = true;
    EXPECT_EQ(std::get<QString>(MultiGroup::checkSources(rows, entries)), s(u"1请选择无效！请重新选择！"));
    rows[0].name = s(u"一班.TXT");
    rows[10] = {true, s(u"二班.txt"), QStringLiteral("0")};
    EXPECT_EQ(std::get<QString>(MultiGroup::checkSources(rows, entries)), s(u"第20组的数量必须大于等于1！"));
    rows[10].count = QStringLiteral("3");
    rows[19] = {true, s(u"一班.txt"), QStringLiteral("2")};
    const MultiGroup::Groups groups = std::get<MultiGroup::Groups>(MultiGroup::checkSources(rows, entries));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].source, s(u"一班.txt")); // as the list spells it
    EXPECT_EQ(groups[1].row, 10);                // "20" before "11"
    EXPECT_EQ(groups[2].row, 19);

    const BatchPlan plan = MultiGroup::plan(groups, false, u"5");
    EXPECT_EQ(plan.kind, BatchPlan::Kind::Groups);
    EXPECT_EQ(plan.perLine, 5);
    EXPECT_EQ(plan.parts[0].name, s(u"一班"));
    EXPECT_EQ(plan.parts[0].heading, s(u"从 一班.txt 抽出："));
    EXPECT_EQ(plan.parts[1].count, 3);
    EXPECT_EQ(plan.parts[2].group, 2);
}

// Condition numbers in messages are the index plus one. A ticked row gets its own message for a
// missing value, a missing column, an unknown type, an unknown method and a value that is no date.
// With the flag true, the part's name and heading are built from the field, the method and the
// value.
TEST(MultiGroup, ConditionChecksOncePerCondition)
{
    QList<MultiGroup::ConditionRow> rows(4);
    EXPECT_EQ(std::get<QString>(MultiGroup::checkConditions(rows)), s(u"您至少要勾选一组！"));
    rows[1] = {true, 2, s(u"身高"), s(u"大于等于"), QString(), s(u"数值"), QStringLiteral("3")};
    EXPECT_EQ(std::get<QString>(MultiGroup::checkConditions(rows)), s(u"第2个条件不完整，请输入一个比较值！"));
    rows[1].value = QStringLiteral("170");
    rows[1].column = -1;
    EXPECT_EQ(std::get<QString>(MultiGroup::checkConditions(rows)), s(u"第2个条件不完整，请选择一个项目名称！"));
    rows[1].column = 2;
    rows[1].type = s(u"请选择");
    EXPECT_EQ(std::get<QString>(MultiGroup::checkConditions(rows)), s(u"第2个条件：无法识别的数据类型:请选择"));
    rows[1].type = s(u"数值");
    rows[1].method = s(u"请选择");
    EXPECT_EQ(std::get<QString>(MultiGroup::checkConditions(rows)), s(u"第2个条件：无法识别的比较方法:请选择"));
    rows[1].method = s(u"大于等于");
    rows[1].type = s(u"日期");
    EXPECT_EQ(std::get<QString>(MultiGroup::checkConditions(rows)), s(u"第2个条件的比较值不是日期：170"));
    rows[1].type = s(u"数值");
    const MultiGroup::Groups groups = std::get<MultiGroup::Groups>(MultiGroup::checkConditions(rows));
    ASSERT_EQ(groups.size(), 1);
    const BatchPlan plan = MultiGroup::plan(groups, true, u"3");
    EXPECT_EQ(plan.parts[0].name, s(u"组合数据:身高大于等于170"));
    EXPECT_EQ(plan.parts[0].heading, s(u"从符合条件：“身高大于等于170”中抽出："));
    // shortage takes the wanted count first: 3 of 3 is enough, while 4 of 3 gives the question
    // text.
    EXPECT_EQ(MultiGroup::shortage(3, 3), std::nullopt);
    EXPECT_EQ(MultiGroup::shortage(4, 3).value(),
              s(u"候选列表中数量已经不足4！\r\n清除被屏蔽了的名单？重置候选列表？减少本组的数量？"));
}

TEST(MultiGroup, SettingsFileWrittenOnFirstStartAndReadBack)
{
    TempProgramFolder dir;
    BatchRows rows;
    // Without a file, loadSettings fills in the default rows and writes them: 60 CRLF lines, three
    // per row (ticked, name, count), with the first row reading 0, 请选择, 3.
    EXPECT_EQ(MultiGroup::loadSettings(rows, MultiGroup::settingsPath(), nullptr),
              MultiBatchSettings::LoadResult::WroteDefaults);
    EXPECT_EQ(rows, MultiGroup::defaultSourceRows());
    const QByteArray first = dir.readBytes(QStringLiteral("FuHeSet.dat"));
    EXPECT_EQ(first.count("\r\n"), 60);
    EXPECT_TRUE(first.startsWith(toGbk(s(u"0\r\n请选择\r\n3\r\n"))));

    rows[10] = {true, s(u"二班.txt"), QStringLiteral("7")};
    ASSERT_TRUE(MultiGroup::saveSettings(rows, MultiGroup::settingsPath(), nullptr));
    BatchRows again;
    EXPECT_EQ(MultiGroup::loadSettings(again, MultiGroup::settingsPath(), nullptr),
              MultiBatchSettings::LoadResult::Read);
    EXPECT_EQ(again, rows);

    // A short file keeps what it has; the rest stay at the group defaults, and the lines are named.
    dir.writeBytes(QStringLiteral("FuHeSet.dat"),
                   crlf({QStringLiteral("1"), s(u"一班.txt"), QStringLiteral("4"), QStringLiteral("x")}));
    // The four lines fill row 0 and leave one stray line. Damaged is returned, row 1 keeps its
    // defaults, and two problems are listed.
    QStringList problems;
    EXPECT_EQ(MultiGroup::loadSettings(again, MultiGroup::settingsPath(), &problems),
              MultiBatchSettings::LoadResult::Damaged);
    EXPECT_EQ(again[0], (BatchRow{true, s(u"一班.txt"), QStringLiteral("4")}));
    EXPECT_EQ(again[1], (BatchRow{false, s(u"请选择"), QStringLiteral("3")}));
    EXPECT_EQ(problems.size(), 2);
}
