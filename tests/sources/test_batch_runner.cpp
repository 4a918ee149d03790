// The batch runner against a window stand-in: the order of its calls, the text it writes, its timing
// steps and its stop.
#include "core/Clock.h"
#include "core/RandomSource.h"
#include "sources/BatchRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Creates the one QCoreApplication on the first call and returns it afterwards; every fixture
// calls it so processEvents and the runner's timers have an application to run in.
QCoreApplication& app()
{
    // argc and argv are static because QCoreApplication keeps references to them for its whole
    // life; locals would dangle once app() returns.
    static int argc = 1;
    static char name[] = "test_sources_batch";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives until the suite ends
    return *QCoreApplication::instance();
}

// Draws the letters in order; records what the runner asked for.
class FakeWindow : public BatchHost
{
public:
    // Returned as is by itemSettings; each test sets it as {wait kind, flag, number} before
    // building the runner.
    ItemSettings settings;
    QStringList items{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                      QStringLiteral("E")};
    // Index of the next letter to hand out. drawAtOnce and confirmFlashing share it, so both ways
    // of drawing use one list in order. Reaching items.size() stands for no candidates left.
    qsizetype next = 0;
    bool flashing = false;
    QString text;
    // Records every host call the runner made, in order: draw, start, confirm, batch <name> and
    // prepare <group>. Tests compare this list or filter it.
    QStringList calls;
    QStringList sounds;
    QStringList waitCaptions;
    QList<int> countdowns;
    // Counts batchRunEnded calls, so a test can see that a run ends exactly once, even when stop
    // is called again.
    int ended = 0;
    bool completed = false;
    // Runs inside drawAtOnce after the empty check and before the letter is taken, so a test can
    // act in the middle of a draw.
    std::function<void()> onConfirm;

    ItemSettings itemSettings() override { return settings; }
    std::optional<QString> drawAtOnce() override
    {
        calls << QStringLiteral("draw");
        // Past the last letter nothing is drawn and next stays where it is.
        if (next >= items.size())
            return std::nullopt;
        if (onConfirm)
            onConfirm();
        return items[next++];
    }
    bool startFlashing() override
    {
        calls << QStringLiteral("start");
        // Flashing only begins while a letter remains; a false return is how the runner learns, in
        // timed modes, that candidates ran out.
        flashing = next < items.size();
        return flashing;
    }
    std::optional<QString> confirmFlashing() override
    {
        calls << QStringLiteral("confirm");
        // A confirm without a started flash yields nothing.
        if (!flashing)
            return std::nullopt;
        flashing = false;
        return items[next++];
    }
    void replaceText(const QString& t) override { text = t; }
    void appendText(const QString& t) override { text += t; }
    void showCountdown(int left) override { countdowns << left; }
    void showProgress(int, qint64, qint64) override {}
    void showRandomWait(const QString& caption) override { waitCaptions << caption; }
    void batchBegins(const BatchPart& part) override { calls << QStringLiteral("batch ") + part.name; }
    // Groups from this one on cannot be made.
    int failingGroup = -1;
    bool prepareGroup(const BatchPart& part) override
    {
        calls << QStringLiteral("prepare ") + QString::number(part.group);
        return part.group != failingGroup;
    }
    void playSound(const QString& fileName) override { sounds << fileName; }
    // done is true only when the runner finished the whole plan; a stop or a failed group passes
    // false.
    void batchRunEnded(const BatchPlan&, bool done) override
    {
        ++ended;
        completed = done;
    }
};

// Pumps events in waits of up to 10 ms until the runner stops. It gives up after 20 s, so a runner
// that never ends fails its expectations instead of hanging the suite.
void runUntilIdle(BatchRunner& runner)
{
    QDeadlineTimer deadline(20000);
    while (runner.isRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

class BatchRunnerTest : public ::testing::Test
{
protected:
    // The fixed clock makes the start and end stamps read 2026/3/4 9:05:07 in every test. A 5 ms
    // second keeps timed waits short, and the fixed seed makes random waits repeat.
    void SetUp() override
    {
        app();
        Clock::setSource([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)); });
        BatchRunner::setSecondLength(std::chrono::milliseconds(5));
        RandomSource::setSeed(11);
    }
    // Restores the real clock and a one-second second, since both are static and would leak into
    // later suites.
    void TearDown() override
    {
        Clock::reset();
        BatchRunner::setSecondLength(std::chrono::seconds(1));
    }

    // Builds a one-part plan whose part has no name; for example single(5, 3) draws five items,
    // three to a line.
    static BatchPlan single(qint32 count, qint32 perLine)
    {
        BatchPlan plan;
        plan.parts = {{QString(), count}};
        plan.perLine = perLine;
        return plan;
    }
};

} // namespace

// Instant waits draw through drawAtOnce, and with the flag set each item gets its running number.
// Five items at three per line give one line with (1) to (3) and one with (4) and (5), each item
// led by two spaces, then a blank line before the end stamp.
TEST_F(BatchRunnerTest, InstantNumberedSingleBatchWritesTheExampleText)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::Instant), true, 0};
    BatchRunner runner(&w);
    int drawnSignals = 0;
    QObject::connect(&runner, &BatchRunner::itemDrawn, [&drawnSignals] { ++drawnSignals; });
    ASSERT_TRUE(runner.start(single(5, 3)));
    EXPECT_TRUE(runner.isRunning());
    // One item per turn of the event loop, never all at once.
    EXPECT_EQ(w.calls.count(QStringLiteral("draw")), 1);
    EXPECT_FALSE(runner.start(single(1, 1))); // no second batch inside the first
    runUntilIdle(runner);
    EXPECT_EQ(
        w.text,
        QStringLiteral("开始:2026/3/4 9:05:07\r\n  (1)A  (2)B  (3)C\r\n  (4)D  (5)E\r\n\r\n结束:2026/3/4 9:05:07\r\n"));
    EXPECT_EQ(drawnSignals, 5);
    EXPECT_EQ(w.ended, 1);
    EXPECT_TRUE(w.completed);
    EXPECT_TRUE(w.sounds.isEmpty());
    // The single part has an empty name, so batchBegins logs just the prefix.
    EXPECT_EQ(w.calls.first(), QStringLiteral("batch "));
}

// A timed wait makes the runner use start and confirm for each item instead of draw. Each named
// part gets its heading and its own lines, and the text passed to start becomes the 从 … 抽出 line.
TEST_F(BatchRunnerTest, TwoNamedBatchesGiveTheMultiBatchText)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::OneSecond), false, 0};
    BatchRunner runner(&w);
    BatchPlan plan;
    plan.kind = BatchPlan::Kind::Multi;
    plan.parts = {{QStringLiteral("第一批"), 2}, {QStringLiteral("第二批"), 1}};
    plan.perLine = 3;
    ASSERT_TRUE(runner.start(plan, QStringLiteral("1-45")));
    runUntilIdle(runner);
    EXPECT_EQ(
        w.text.split(QStringLiteral("\r\n")),
        (QStringList{QStringLiteral("开始:2026/3/4 9:05:07"), QString(), QStringLiteral("从 1-45 抽出："), QString(),
                     QStringLiteral("第一批："), QStringLiteral("  A  B"), QString(), QStringLiteral("第二批："),
                     QStringLiteral("  C"), QString(), QStringLiteral("结束:2026/3/4 9:05:07"), QString()}));
    // A run drawn whole plays the start sound, then the end sound.
    EXPECT_EQ(w.sounds, (QStringList{QStringLiteral("plqqks.WAV"), QStringLiteral("plqqwb.WAV")}));
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("batch 第一批"), QStringLiteral("start"), QStringLiteral("confirm"),
                                    QStringLiteral("start"), QStringLiteral("confirm"), QStringLiteral("batch 第二批"),
                                    QStringLiteral("start"), QStringLiteral("confirm")}));
    // Each item counts down from its wait; the end empties the display.
    EXPECT_EQ(w.countdowns, (QList<int>{1, 0, 1, 0, 1, 0, -1}));
}

// Two items give two wait captions, each a count of seconds ending in 秒 within 1 to 14, then a
// closing empty caption. With five per line both items sit on one line, hence two double spaces.
TEST_F(BatchRunnerTest, RandomWaitShowsItsSecondsAndPauseFollowsEveryItem)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::Random), false, 2};
    BatchRunner runner(&w);
    ASSERT_TRUE(runner.start(single(2, 5)));
    runUntilIdle(runner);
    ASSERT_EQ(w.waitCaptions.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const int s = w.waitCaptions[i].chopped(1).toInt();
        EXPECT_TRUE(w.waitCaptions[i].endsWith(u'秒'));
        EXPECT_GE(s, 1);
        EXPECT_LE(s, 14);
    }
    EXPECT_EQ(w.waitCaptions.last(), QString()); // the button gets its caption back
    EXPECT_EQ(w.text.count(QStringLiteral("  ")), 2);
}

// processEvents lets the runner draw its second item. stop must then end the run at once, report
// it once as not completed and still write the end stamp, and no queued step may draw again.
TEST_F(BatchRunnerTest, StopEndsAtOnceAndKeepsWhatWasDrawn)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::Instant), false, 0};
    BatchRunner runner(&w);
    ASSERT_TRUE(runner.start(single(5, 5)));
    QCoreApplication::processEvents(); // the second item
    runner.stop();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(w.ended, 1);
    EXPECT_FALSE(w.completed);
    const qsizetype drawn = w.next;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w.next, drawn);
    EXPECT_TRUE(w.text.endsWith(QStringLiteral("\r\n结束:2026/3/4 9:05:07\r\n")));
    runner.stop(); // a second stop does nothing
    EXPECT_EQ(w.ended, 1);
}

// The first draw happens inside start, so the stop from onConfirm ends the run before start
// returns. start still reports true, and the letter taken at that draw is never written.
TEST_F(BatchRunnerTest, StopFromInsideAConfirmEndsTheRunThere)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::Instant), false, 0};
    BatchRunner runner(&w);
    w.onConfirm = [&runner] { runner.stop(); };
    ASSERT_TRUE(runner.start(single(3, 3)));
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(w.ended, 1);
    EXPECT_EQ(w.calls.count(QStringLiteral("draw")), 1);
    EXPECT_FALSE(w.text.contains(QStringLiteral("  A"))); // the stopped run writes nothing after its end
}

// With one letter and three wanted, the second startFlashing returns false. That ends the batch as
// not completed after A is written once.
TEST_F(BatchRunnerTest, RunningOutOfCandidatesEndsTheBatch)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::TwoSeconds), false, 0};
    w.items = {QStringLiteral("A")};
    BatchRunner runner(&w);
    ASSERT_TRUE(runner.start(single(3, 3)));
    runUntilIdle(runner);
    EXPECT_FALSE(w.completed);
    EXPECT_EQ(w.text.count(QStringLiteral("  A")), 1);
}

// Each group is prepared before its heading is written. prepareGroup fails for group 2, which ends
// the run before 三班 gets a heading or a batchBegins, so only two headings appear and the run is
// reported not completed.
TEST_F(BatchRunnerTest, GroupsAreMadeBeforeTheirHeadingAndAFailedGroupEndsTheRun)
{
    FakeWindow w;
    w.settings = {int(BatchRules::Wait::Instant), false, 0};
    w.failingGroup = 2;
    BatchPlan plan;
    plan.kind = BatchPlan::Kind::Groups;
    plan.perLine = 3;
    plan.parts = {{QStringLiteral("一班"), 2, QStringLiteral("从 一班.txt 抽出："), 0},
                  {QStringLiteral("二班"), 1, QStringLiteral("从 二班.txt 抽出："), 1},
                  {QStringLiteral("三班"), 1, QStringLiteral("从 三班.txt 抽出："), 2}};
    BatchRunner runner(&w);
    ASSERT_TRUE(runner.start(plan));
    runUntilIdle(runner);
    EXPECT_EQ(w.text, QStringLiteral("开始:2026/3/4 9:05:07\r\n"
                                     "\r\n从 一班.txt 抽出：\r\n  A  B\r\n"
                                     "\r\n从 二班.txt 抽出：\r\n  C\r\n"
                                     "\r\n结束:2026/3/4 9:05:07\r\n"));
    EXPECT_EQ(w.calls.filter(QStringLiteral("prepare")),
              (QStringList{QStringLiteral("prepare 0"), QStringLiteral("prepare 1"), QStringLiteral("prepare 2")}));
    EXPECT_EQ(w.calls.filter(QStringLiteral("batch")), (QStringList{QStringLiteral("batch 一班"), QStringLiteral("batch 二班")}));
    EXPECT_FALSE(w.completed);
    // The start sound plays; the end sound belongs to a run drawn whole.
    EXPECT_EQ(w.sounds, QStringList{QString::fromUtf16(BatchRunner::StartSound)});
}
