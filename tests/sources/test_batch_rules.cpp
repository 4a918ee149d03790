// Batch rules without a window: the settings file, the counts and their checks, the results text.
#include "core/Gbk.h"
#include "sources/BatchPlan.h"
#include "sources/BatchText.h"
#include "sources/MultiBatchSettings.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Each line becomes GBK bytes followed by CRLF, the last line included, which is the layout the
// settings file uses.
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += toGbk(l) + "\r\n";
    return bytes;
}

// Each row becomes three lines: a tick of "1" or "0", the name, and the count as text. Twenty rows
// give the 60 lines checked below.
QStringList defaultLines()
{
    QStringList lines;
    for (const BatchRow& r : MultiBatchSettings::defaults())
        lines << (r.ticked ? QStringLiteral("1") : QStringLiteral("0")) << r.name << r.count;
    return lines;
}

} // namespace

TEST(MultiBatchSettings, DefaultsRunBackwardsOnTheSecondScreen)
{
    const BatchRows rows = MultiBatchSettings::defaults();
    // The second ten rows run in reverse, so row 10 is 第二十批 and row 19 is 第十一批, mirroring the
    // counts of rows 9 and 0.
    EXPECT_EQ(rows[0], (BatchRow{false, QStringLiteral("第一批"), QStringLiteral("3")}));
    EXPECT_EQ(rows[9], (BatchRow{false, QStringLiteral("第十批"), QStringLiteral("800")}));
    EXPECT_EQ(rows[10], (BatchRow{false, QStringLiteral("第二十批"), QStringLiteral("800")}));
    EXPECT_EQ(rows[19], (BatchRow{false, QStringLiteral("第十一批"), QStringLiteral("3")}));
}

TEST(MultiBatchSettings, MissingFileGetsTheDefaultsWrittenAsSixtyGbkLines)
{
    TempProgramFolder dir;
    BatchRows rows;
    // A tick set before the load shows that a missing file replaces every row with the defaults.
    rows[3].ticked = true;
    QStringList problems;
    EXPECT_EQ(MultiBatchSettings::load(rows, MultiBatchSettings::defaultPath(), &problems),
              MultiBatchSettings::LoadResult::WroteDefaults);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(rows, MultiBatchSettings::defaults());
    EXPECT_EQ(dir.readBytes(QStringLiteral("DuoPiChiSet.dat")), crlfLines(defaultLines()));
    // 20 rows × 3 lines gives 60 CRLF line ends.
    EXPECT_EQ(crlfLines(defaultLines()).count("\r\n"), 60);
}

TEST(MultiBatchSettings, RoundTripKeepsTicksNamesAndCountsAsTyped)
{
    TempProgramFolder dir;
    BatchRows rows = MultiBatchSettings::defaults();
    rows[0] = {true, QStringLiteral("一等奖 张三"), QStringLiteral("abc")};
    // An empty name and a count that is not a whole number are stored as typed. Counts are only
    // parsed when a plan is made.
    rows[19] = {true, QString(), QStringLiteral(" 2.5")};
    rows[7].name = QStringLiteral("两行\r\n名字");
    ASSERT_TRUE(MultiBatchSettings::save(rows));
    BatchRows back;
    EXPECT_EQ(MultiBatchSettings::load(back), MultiBatchSettings::LoadResult::Read);
    rows[7].name = QStringLiteral("两行 名字"); // a line break would shift every later line
    EXPECT_EQ(back, rows);
    EXPECT_EQ(dir.readBytes(QStringLiteral("DuoPiChiSet.dat")).count("\r\n"), 60);
}

TEST(MultiBatchSettings, BadLinesKeepTheirDefaultsAndAreNamed)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int changedRow; // row whose values differ from the defaults, -1 for none
        BatchRow expectedRow;
        const char16_t* problem; // start of the first problem
    };
    QStringList badTick = defaultLines();
    badTick[3] = QStringLiteral("x");
    badTick[4] = QStringLiteral("甲组");
    QStringList shortFile = defaultLines().mid(0, 10);
    shortFile[0] = QStringLiteral("1");
    // Index 6 is row 2's tick. A file with LF line ends alone is read fully, without any problem.
    QStringList lfOnly = defaultLines();
    lfOnly[6] = QStringLiteral("1");
    const Case cases[] = {
        {"tick that is no check value",
         crlfLines(badTick),
         1,
         {false, QStringLiteral("甲组"), QStringLiteral("5")},
         u"第4行"},
        {"ten lines", crlfLines(shortFile), 0, {true, QStringLiteral("第一批"), QStringLiteral("3")}, u"第11行起"},
        {"empty file", QByteArray(), -1, {}, u"第1行起"},
        {"line feeds only",
         toGbk(lfOnly.join(u'\n')),
         2,
         {true, QStringLiteral("第三批"), QStringLiteral("10")},
         nullptr},
        {"invalid GBK",
         QByteArray("1\r\n\xFF\xFF\r\n"),
         0,
         {true, fromGbk("\xFF\xFF"), QStringLiteral("3")},
         u"第3行起"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList problems;
        // decode parses the bytes without touching the disk, so each case needs no file.
        const BatchRows rows = MultiBatchSettings::decode(c.bytes, &problems);
        BatchRows expected = MultiBatchSettings::defaults();
        if (c.changedRow >= 0)
            expected[c.changedRow] = c.expectedRow;
        EXPECT_EQ(rows, expected);
        if (c.problem) {
            ASSERT_FALSE(problems.isEmpty());
            EXPECT_TRUE(problems.first().startsWith(QString::fromUtf16(c.problem))) << problems.first().toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty());
        }
    }
}

TEST(MultiBatchSettings, DamagedOrHugeFileIsReported)
{
    TempProgramFolder dir;
    // A single line holding tick "2" counts as Damaged and yields exactly two problems.
    dir.writeBytes(QStringLiteral("DuoPiChiSet.dat"), "2\r\n");
    BatchRows rows;
    QStringList problems;
    EXPECT_EQ(MultiBatchSettings::load(rows, MultiBatchSettings::defaultPath(), &problems),
              MultiBatchSettings::LoadResult::Damaged);
    EXPECT_EQ(problems.size(), 2);
    // A 2 MiB file is Unreadable. The rows end up as the defaults and one problem is given.
    dir.writeBytes(QStringLiteral("DuoPiChiSet.dat"), QByteArray(2 * 1024 * 1024, '1'));
    problems.clear();
    EXPECT_EQ(MultiBatchSettings::load(rows, MultiBatchSettings::defaultPath(), &problems),
              MultiBatchSettings::LoadResult::Unreadable);
    EXPECT_EQ(rows, MultiBatchSettings::defaults());
    EXPECT_EQ(problems.size(), 1);
}

// Both conversions take the leading number, round halves to even, and clamp at the type's limits
// rather than wrap. For example, 40000 fits in 32 bits but becomes 32767 in 16.
TEST(BatchRules, CountsRoundHalvesToEvenAndSaturate)
{
    const struct
    {
        const char16_t* text;
        qint32 int32;
        qint16 int16;
    } cases[] = {
        {u"5", 5, 5},
        {u"2.5", 2, 2},
        {u"3.5", 4, 4},
        {u"-0.5", 0, 0},
        {u"", 0, 0},
        {u"abc", 0, 0},
        {u"  7个", 7, 7},
        {u"40000", 40000, std::numeric_limits<qint16>::max()},
        {u"1e10", std::numeric_limits<qint32>::max(), std::numeric_limits<qint16>::max()},
        {u"-1e10", std::numeric_limits<qint32>::min(), std::numeric_limits<qint16>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(BatchRules::toInt32(QString::fromUtf16(c.text)), c.int32);
        EXPECT_EQ(BatchRules::toInt16(QString::fromUtf16(c.text)), c.int16);
    }
}

TEST(BatchRules, WaitsAndProgress)
{
    // The button index picks the wait and the second argument is a random fraction. Buttons 0 to 2
    // give 1 to 3 seconds, button 3 maps a fraction of 0 to 1 and one just under 1 to 14, and
    // button 4 gives 0.
    EXPECT_EQ(BatchRules::waitSeconds(0, 0.5), 1);
    EXPECT_EQ(BatchRules::waitSeconds(1, 0.5), 2);
    EXPECT_EQ(BatchRules::waitSeconds(2, 0.5), 3);
    EXPECT_EQ(BatchRules::waitSeconds(3, 0.0), 1);
    EXPECT_EQ(BatchRules::waitSeconds(3, 0.9999999), 14);
    EXPECT_EQ(BatchRules::waitSeconds(4, 0.5), 0);
    EXPECT_EQ(BatchRules::waitSeconds(-1, 0.5), 1); // no button selected counts as the first
    EXPECT_EQ(BatchRules::waitCaption(3), QStringLiteral("随机（1-15秒）"));
    EXPECT_EQ(BatchRules::waitCaption(4), QStringLiteral("瞬间"));
    // The percentage is truncated, so 1 of 3 gives 33. A total of 0 counts as complete.
    EXPECT_EQ(BatchRules::progressPercent(1, 3), 33);
    EXPECT_EQ(BatchRules::progressPercent(3, 3), 100);
    EXPECT_EQ(BatchRules::progressPercent(1, 0), 100);
}

TEST(BatchPlan, SingleBatchChecks)
{
    const QString invalid = QStringLiteral("必须设置一个大于等于1的整数！");
    auto shortage = [](const char* n) {
        return QStringLiteral("候选列表中数量已经不足") + QString::fromLatin1(n) +
               QStringLiteral("！\r\n清除被屏蔽了的名单？重置候选列表？");
    };
    const struct
    {
        const char16_t* count;
        const char16_t* perLine;
        qint64 candidates;
        QString message; // empty: accepted
        qint32 perLineUsed;
    } cases[] = {
        {u"0", u"3", 45, invalid, 0},
        {u"", u"3", 45, invalid, 0},
        {u"abc", u"3", 45, invalid, 0},
        {u"-1e10", u"3", 45, invalid, 0},
        {u"3", u"0", 45, invalid, 0},
        {u"3", u"0.4", 45, invalid, 0},
        {u"1e10", u"3", 45, shortage("2147483647"), 0},
        {u"46", u"3", 45, shortage("46"), 0},
        {u"45", u"3", 45, {}, 3},
        {u"5", u"2.4", 45, {}, 3}, // the line ends once its count reaches 2.4
        {u"5", u"1e10", 45, {}, std::numeric_limits<qint32>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.count).toStdString() + " / " + QString::fromUtf16(c.perLine).toStdString());
        const BatchPlan::Result r =
            BatchPlan::single(QString::fromUtf16(c.count), QString::fromUtf16(c.perLine), c.candidates);
        if (c.message.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<BatchPlan>(r));
            const BatchPlan& plan = std::get<BatchPlan>(r);
            // A single-batch plan has one part with an empty name and the count as typed.
            EXPECT_EQ(plan.parts, (QList<BatchPart>{{QString(), qint32(QString::fromUtf16(c.count).toInt())}}));
            EXPECT_EQ(plan.perLine, c.perLineUsed);
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(r));
            EXPECT_EQ(std::get<QString>(r), c.message);
        }
    }
}

TEST(BatchPlan, MultiBatchTakesTickedRowsInIndexOrder)
{
    BatchRows rows = MultiBatchSettings::defaults();
    EXPECT_EQ(std::get<QString>(BatchPlan::multi(rows, u"3", 100)), QStringLiteral("您至少要勾选一个批次！"));

    rows[10].ticked = true; // 第二十批, 800
    rows[9].ticked = true;  // 第十批, 800
    rows[9].count = QStringLiteral("2");
    rows[10].count = QStringLiteral("1");
    // Ticked rows are taken in index order, so row 9 comes before row 10. A per-line value of "0"
    // is accepted here and becomes 1, and the total of 3 fits exactly within 3 candidates.
    const BatchPlan::Result ok = BatchPlan::multi(rows, u"0", 3);
    ASSERT_TRUE(std::holds_alternative<BatchPlan>(ok));
    EXPECT_EQ(std::get<BatchPlan>(ok).parts,
              (QList<BatchPart>{{QStringLiteral("第十批"), 2}, {QStringLiteral("第二十批"), 1}}));
    EXPECT_EQ(std::get<BatchPlan>(ok).perLine, 1);
    // With 2 candidates, the shortage names the total of the ticked counts, which is 3.
    EXPECT_EQ(std::get<QString>(BatchPlan::multi(rows, u"3", 2)),
              QStringLiteral("候选列表中数量已经不足3！\r\n清除被屏蔽了的名单？重置候选列表？减少某批次的数量？"));

    rows[19].ticked = true;
    rows[19].count = QStringLiteral("0.4");
    // "0.4" rounds to 0, so one ticked row below 1 rejects the whole plan.
    EXPECT_EQ(std::get<QString>(BatchPlan::multi(rows, u"3", 100)), QStringLiteral("各批次的数量必须大于等于1！"));

    // Two counts near the 32-bit limit add up without overflowing.
    rows[19].count = QStringLiteral("1e10");
    // Each count clamps to 2147483647, and with row 10's 1 the sum is 2 × 2147483647 + 1 =
    // 4294967295.
    rows[9].count = QStringLiteral("1e10");
    EXPECT_EQ(
        std::get<QString>(BatchPlan::multi(rows, u"3", 100)),
        QStringLiteral("候选列表中数量已经不足4294967295！\r\n清除被屏蔽了的名单？重置候选列表？减少某批次的数量？"));
}

TEST(BatchText, LayoutOfTheSingleBatchExample)
{
    const QDateTime t(QDate(2026, 3, 4), QTime(9, 5, 7));
    const QStringList items{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                            QStringLiteral("E")};
    QString text = BatchText::singleStart(t);
    qint64 j = 0;
    // j counts the items on the current line and is reset whenever lineEnds says the line is full
    // at 3 or the last item is reached. Here that happens at items 3 and 5.
    for (qint64 k = 1; k <= 5; ++k) {
        const bool ends = BatchText::lineEnds(++j, 3, k, 5);
        // Each item is two spaces followed by "(k)text", and a line end adds CRLF.
        text += BatchText::item(k, items[k - 1], true, ends);
        if (ends)
            j = 0;
    }
    // end adds a blank line and then the 结束 line with the time.
    text += BatchText::end(t);
    EXPECT_EQ(
        text,
        QStringLiteral("开始:2026/3/4 9:05:07\r\n  (1)A  (2)B  (3)C\r\n  (4)D  (5)E\r\n\r\n结束:2026/3/4 9:05:07\r\n"));
    EXPECT_EQ(BatchText::multiStart(t, QStringLiteral("班级")),
              QStringLiteral("开始:2026/3/4 9:05:07\r\n\r\n从 班级 抽出：\r\n"));
    EXPECT_EQ(BatchText::batchHeading(QStringLiteral("第一批")), QStringLiteral("\r\n第一批：\r\n"));
}
