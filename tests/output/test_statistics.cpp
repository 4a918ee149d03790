/*
 * Checks the drawing statistics. A DrawTally counts the last ☆ field of each line across history
 * files, and ListHistoryEntries names those files. WriteCountsToSheet writes the counts into a
 * roster sheet. The helpers build history lines, a roster whose 张三 appears twice, and tally
 * entries; they also turn entries into "item→count" text through TallyLine, so results compare as
 * string lists. Each sheet case starts from a fresh roster, and the returned CountExport is
 * checked against the cells it left.
 */
#include "output/DrawStatistics.h"

#include "core/History.h"
#include "office/XlsxWorkbook.h"

#include "TestSupport.h"
#include "../office/OfficeTestHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Pads the number to two digits: line("张三", 3) starts with "03☆" and ends with "☆张三".
QString line(const char* item, int number = 1)
{
    return QStringLiteral("%1☆2026/12/13 9:05:07☆抽文本(名字)☆名单        ☆").arg(number, 2, 10, QLatin1Char('0')) +
           QString::fromUtf8(item);
}

QStringList lines(const QList<TallyEntry>& entries)
{
    QStringList out;
    for (const TallyEntry& e : entries)
        out.append(TallyLine(e));
    return out;
}

// A roster: 学号 姓名 性别, data rows 2 to 5, and whatever column 4 onwards the case adds.
XlsxWorkbook roster()
{
    // Rows 2 and 4 both hold 张三, with 学号 01 and 03 and a different 性别. The cases use this to test
    // which of two matching rows an entry reaches.
    XlsxWorkbook wb = XlsxWorkbook::create({QStringLiteral("名单")});
    XlsxSheet* s = wb.sheet(0);
    const QList<QStringList> rows = {
        {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别")},
        {QStringLiteral("01"), QStringLiteral("张三"), QStringLiteral("男")},
        {QStringLiteral("02"), QStringLiteral("李四"), QStringLiteral("女")},
        {QStringLiteral("03"), QStringLiteral("张三"), QStringLiteral("女")},
        {QStringLiteral("04"), QStringLiteral("王五"), QStringLiteral("男")},
    };
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            s->setText(r + 1, c + 1, rows.at(r).at(c));
    }
    return wb;
}

QList<TallyEntry> tally(std::initializer_list<std::pair<const char*, int>> items)
{
    QList<TallyEntry> out;
    for (const auto& [item, count] : items)
        out.append({QString::fromUtf8(item), count});
    return out;
}

} // namespace

TEST(DrawStatistics, CountsTheLastFieldOverHistoryFiles)
{
    TempProgramFolder folder;
    const QString crlf = QStringLiteral("\r\n");
    folder.writeGbk(QStringLiteral("历史记录/2026_12_13_09时05分07秒.txt"),
                    line("张三", 1) + crlf + line("李四", 2) + crlf + crlf);
    folder.writeGbk(QStringLiteral("历史记录/2026_12_13_10时00分00秒.txt"), line("张三", 1) + crlf);
    // Edited elsewhere: LF line ends, an empty item, a line without any ☆ (the whole line is the item).
    folder.writeGbk(QStringLiteral("历史记录/2026_12_14_08时00分00秒.txt"),
                    line("07|王五") + QStringLiteral("\n") + line("") + QStringLiteral("\n张三\n"));

    DrawTally t;
    // Entries come back sorted and without ".txt", so the first two are the 2026_12_13 files. The
    // blank lines that end the first file add nothing.
    for (const QString& entry : ListHistoryEntries(HistoryFolder()).mid(0, 2))
        ASSERT_TRUE(t.addHistoryFile(HistoryFolder() + entry + QStringLiteral(".txt")));
    EXPECT_EQ(lines(t.entries()), (QStringList{QStringLiteral("张三→2"), QStringLiteral("李四→1")}));

    // This file has LF line ends. Its empty item is not counted, "07|王五" stays one item with its
    // bar, and the bare line 张三 raises that count to 3.
    ASSERT_TRUE(t.addHistoryFile(HistoryFolder() + QStringLiteral("2026_12_14_08时00分00秒.txt")));
    EXPECT_EQ(lines(t.entries()),
              (QStringList{QStringLiteral("张三→3"), QStringLiteral("李四→1"), QStringLiteral("07|王五→1")}));

    QString error;
    EXPECT_FALSE(t.addHistoryFile(HistoryFolder() + QStringLiteral("nope.txt"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nope.txt"))) << error.toStdString();
}

TEST(DrawStatistics, ListsHistoryFilesSortedByName)
{
    TempProgramFolder folder;
    EXPECT_TRUE(ListHistoryEntries(HistoryFolder()).isEmpty()); // no folder yet
    for (const char* name : {"2026_12_14_08时00分00秒.txt", "2026_01_02_08时00分00秒.txt",
                             "2026_12_13_09时05分07秒.txt", "notes.doc", "2026_12_13_09时05分07秒_2.txt"})
        folder.writeGbk(QStringLiteral("历史记录/") + QString::fromUtf8(name), QStringLiteral("x"));
    // notes.doc is left out, and the names lose ".txt" and sort as text, so the "_2" copy follows
    // its base name.
    EXPECT_EQ(ListHistoryEntries(HistoryFolder()),
              (QStringList{QStringLiteral("2026_01_02_08时00分00秒"), QStringLiteral("2026_12_13_09时05分07秒"),
                           QStringLiteral("2026_12_13_09时05分07秒_2"), QStringLiteral("2026_12_14_08时00分00秒")}));
}

TEST(DrawStatistics, ReadsTheCombinedDataSource)
{
    TempProgramFolder folder;
    // The first file holds the workbook path and the sheet name on two lines. The second holds the
    // field names joined by bars, which are read back as one string.
    folder.writeGbk(QStringLiteral("ComboDataFileInf.lu"), QStringLiteral("/home/t/名单.xlsx\r\n一班\r\n"));
    folder.writeGbk(QStringLiteral("ComboDataZD.lu"), QStringLiteral("学号|姓名\r\n"));
    const CombinedDataSource s = LoadCombinedDataSource();
    EXPECT_EQ(s.workbook, QStringLiteral("/home/t/名单.xlsx"));
    EXPECT_EQ(s.sheet, QStringLiteral("一班"));
    EXPECT_EQ(s.fields, QStringLiteral("学号|姓名"));
}

TEST(DrawStatistics, WritesCountsIntoTheFirstMatchingRows)
{
    struct Case
    {
        const char* what;
        const char* fields;
        QList<TallyEntry> entries;
        bool accumulate;
        QList<QVariant> column; // rows 2..5 of the count column afterwards
        QStringList remaining;
    };
    const QVariant none;
    // Rows are visited from 2 to 5, and each takes the first unused entry that matches it. With
    // 张三|女 before 张三, row 2 (张三, 男) skips 张三|女 and takes 张三 for 2, and row 4 takes 张三|女 for 7.
    // With the order swapped, row 2 takes 张三, and 张三|男 finds no later row.
    const Case cases[] = {
        {"one row per entry, the first that matches",
         "姓名",
         tally({{"张三", 2}, {"李四", 1}}),
         false,
         {2.0, 1.0, none, none},
         {}},
        {"an entry nobody has stays",
         "姓名",
         tally({{"赵六", 4}, {"王五", 1}}),
         false,
         {none, none, none, 1.0},
         {QStringLiteral("赵六→4")}},
        {"field by field",
         "学号|姓名",
         tally({{"03|张三", 5}, {"01|李四", 1}}),
         false,
         {none, none, 5.0, none},
         {QStringLiteral("01|李四→1")}},
        {"a key alone matches the first field only",
         "学号|姓名",
         tally({{"02", 3}}),
         false,
         {none, 3.0, none, none},
         {}},
        {"more values than fields never match",
         "姓名",
         tally({{"张三|男", 3}}),
         false,
         {none, none, none, none},
         {QStringLiteral("张三|男→3")}},
        {"a row takes the first entry in list order",
         "姓名|性别",
         tally({{"张三|女", 7}, {"张三", 2}}),
         false,
         {2.0, none, 7.0, none},
         {}},
        {"rows go in order, each entry once",
         "姓名|性别",
         tally({{"张三", 2}, {"张三|男", 7}}),
         false,
         {2.0, none, none, none},
         {QStringLiteral("张三|男→7")}},
    };
    for (const Case& c : cases) {
        XlsxWorkbook wb = roster();
        XlsxSheet& s = *wb.sheet(0);
        // Column 4 is the first column after the three headers, and dataRows counts rows 2 to 5.
        const CountExport r = WriteCountsToSheet(s, c.entries, QString::fromUtf8(c.fields), c.accumulate);
        EXPECT_EQ(r.countColumn, 4) << c.what;
        EXPECT_EQ(r.dataRows, 4) << c.what;
        // The header is added only when at least one count is written, so a run that matches
        // nothing leaves row 1 unchanged.
        EXPECT_EQ(r.headerAdded, r.written > 0) << c.what;
        EXPECT_EQ(s.text(1, 4), r.written > 0 ? QStringLiteral("抽中次数") : QString()) << c.what;
        for (int row = 2; row <= 5; ++row)
            EXPECT_EQ(s.value(row, 4), c.column.at(row - 2)) << c.what << " row " << row;
        EXPECT_EQ(lines(r.remaining), c.remaining) << c.what;
    }
}

TEST(DrawStatistics, AccumulatingTwiceDoublesTheCountsInTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名单.xlsx"));
    {
        XlsxWorkbook wb = roster();
        ASSERT_TRUE(wb.save(path));
    }
    const QList<TallyEntry> entries = tally({{"张三", 2}, {"李四", 1}});
    // Each round reopens the saved file, so the second round finds the header and adds to the
    // first round's numbers: 2 + 2 = 4 for 张三 and 1 + 1 = 2 for 李四.
    for (int round = 0; round < 2; ++round) {
        std::optional<XlsxWorkbook> wb = XlsxWorkbook::open(path);
        ASSERT_TRUE(wb);
        const CountExport r = WriteCountsToSheet(*wb->sheet(0), entries, QStringLiteral("姓名"), true);
        EXPECT_EQ(r.written, 2);
        EXPECT_EQ(r.headerAdded, round == 0);
        ASSERT_TRUE(wb->save(path));
    }
    std::optional<XlsxWorkbook> back = XlsxWorkbook::open(path);
    ASSERT_TRUE(back);
    XlsxSheet& s = *back->sheet(0);
    EXPECT_EQ(s.text(1, 4), QStringLiteral("抽中次数"));
    EXPECT_EQ(s.text(2, 4), QStringLiteral("4"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("2"));
    // Row 4, the second 张三, stays empty in both rounds because each entry is written once.
    EXPECT_EQ(s.text(4, 4), QString());
    EXPECT_EQ(s.text(1, 5), QString()); // no second header
}

TEST(DrawStatistics, AccumulatingLeavesCellsWithoutANumberAlone)
{
    XlsxWorkbook wb = roster();
    XlsxSheet& s = *wb.sheet(0);
    s.setText(1, 4, QStringLiteral("抽中次数"));
    // 缺考 is not a number, so 张三's count is not added there. 张三 goes into notNumeric and stays
    // among the remaining entries, and row 4 gets nothing.
    s.setText(2, 4, QStringLiteral("缺考"));
    s.setText(3, 4, QStringLiteral(" 3 ")); // a number kept as text adds like a number
    // Rows 3 and 5 add to what they hold: " 3 " + 1 gives 4, and 1 + 5 gives 6.
    s.setNumber(5, 4, 1);
    const CountExport r =
        WriteCountsToSheet(s, tally({{"张三", 2}, {"李四", 1}, {"王五", 5}}), QStringLiteral("姓名"), true);
    EXPECT_FALSE(r.headerAdded);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(s.text(2, 4), QStringLiteral("缺考"));
    EXPECT_EQ(s.value(3, 4), QVariant(4.0));
    EXPECT_EQ(s.value(4, 4), QVariant()); // the second 张三 gets nothing
    EXPECT_EQ(s.value(5, 4), QVariant(6.0));
    EXPECT_EQ(r.notNumeric, QStringList{QStringLiteral("张三")});
    EXPECT_EQ(lines(r.remaining), QStringList{QStringLiteral("张三→2")});
}

TEST(DrawStatistics, ANewCountColumnNeverCoversDataUnderAnEmptyHeader)
{
    XlsxWorkbook wb = roster();
    XlsxSheet& s = *wb.sheet(0);
    // Column 4 has an empty header but holds data, and column 5 is taken by 班级, so the new count
    // column goes to 6 and the text in column 4 is kept.
    s.setText(3, 4, QStringLiteral("备注：请假")); // column 4 has no header but holds data
    s.setText(1, 5, QStringLiteral("班级"));
    const CountExport r = WriteCountsToSheet(s, tally({{"李四", 1}}), QStringLiteral("姓名"), false);
    EXPECT_EQ(r.countColumn, 6);
    EXPECT_EQ(s.text(1, 6), QStringLiteral("抽中次数"));
    EXPECT_EQ(s.text(3, 4), QStringLiteral("备注：请假"));
    EXPECT_EQ(s.value(3, 6), QVariant(1.0));

    // An existing header anywhere in row 1 is used, even after an empty header cell.
    EXPECT_EQ(FindCountColumn(s), 6);
}

TEST(DrawStatistics, NamesFieldsTheSheetLacks)
{
    XlsxWorkbook wb = roster();
    XlsxSheet& s = *wb.sheet(0);
    // Only headers before the empty cell in column 4 count as fields. 班级 is therefore reported
    // missing together with 年龄, in the order they were asked for.
    s.setText(1, 5, QStringLiteral("班级")); // after the empty header cell of column 4: not a field
    EXPECT_EQ(MissingFieldNames(s, QStringLiteral("学号|姓名")), QStringList());
    EXPECT_EQ(MissingFieldNames(s, QStringLiteral("学号|班级|年龄")),
              (QStringList{QStringLiteral("班级"), QStringLiteral("年龄")}));
}
