// The countdown logic: the time text, the dialog's entry, and countdowns measured against a deadline on a
// replaceable steady clock (late ticks, two countdowns at once).
#include "core/Clock.h"
#include "display/Countdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Cue = Countdown::Cue;

// The steady clock stands still until a test moves it.
class FakeSteadyClock
{
public:
    FakeSteadyClock()
    {
        SteadyClock::setSource([this] { return now; });
    }
    ~FakeSteadyClock() { SteadyClock::reset(); }
    qint64 now = 1'000'000;
};

struct Seen
{
    qint64 at;
    qint32 remaining;
    Cue cue;
    bool operator==(const Seen&) const = default;
};

} // namespace

TEST(SecondToTimeStr, FieldsAppearFromTheFirstNonZeroOne)
{
    const struct
    {
        qint32 seconds;
        const char16_t* text;
    } cases[] = {
        {0, u"0秒"},
        {5, u"5秒"},
        {59, u"59秒"},
        {60, u"1分00秒"},
        {125, u"2分05秒"},
        {3599, u"59分59秒"},
        {3600, u"1小时00分00秒"},
        {3725, u"1小时02分05秒"},
        {36000, u"10小时00分00秒"},
        {39599, u"10小时59分59秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondToTimeStr(c.seconds), QString::fromUtf16(c.text)) << c.seconds;
}

TEST(CountdownEntry, RangesAreCheckedInOrderAndFieldsRoundHalfToEven)
{
    const QString hours = QStringLiteral("小时的设定范围为：0~10，请重新设定！");
    const QString minutes = QStringLiteral("分钟的设定范围为：0~59，请重新设定！");
    const QString seconds = QStringLiteral("秒的设定范围为：0~59，请重新设定！");
    const QString tooSmall = QStringLiteral("倒计时时间设得太小了吧？");
    const struct
    {
        const char* h;
        const char* m;
        const char* s;
        qint32 total;
        QString error;
    } cases[] = {
        {"0", "0", "0", 0, tooSmall},     {"11", "0", "0", 0, hours},
        {"11", "60", "60", 0, hours}, // the hours are checked first
        {"-1", "0", "5", 0, hours},       {"10", "59", "59", 39599, {}},
        {"10.4", "0", "0", 36000, {}},    {"1.5", "0", "0", 7200, {}}, // halves go to the even neighbour
        {"2.5", "0", "0", 7200, {}},      {"0", "0.5", "0", 0, tooSmall},
        {"abc", "1", "x9", 60, {}}, // text without a leading number counts as 0
        {" 3分", "", "", 10800, {}},      {"0", " 3分", "", 180, {}},
        {"0", "60", "0", 0, minutes},     {"0", "59.5", "0", 0, minutes},
        {"0", "0", "60", 0, seconds},     {"0", "0", "1e999", 0, tooSmall}, // a number too large to read counts as 0
        {"1e999", "0", "0", 0, tooSmall}, {"1e5", "0", "0", 0, hours},
        {"0", "0", "1", 1, {}},
    };
    for (const auto& c : cases) {
        const CountdownEntry e =
            ReadCountdownEntry(QString::fromUtf8(c.h), QString::fromUtf8(c.m), QString::fromUtf8(c.s));
        EXPECT_EQ(e.seconds, c.total) << c.h << " " << c.m << " " << c.s;
        EXPECT_EQ(e.error, c.error) << c.h << " " << c.m << " " << c.s;
    }
}

TEST(CountdownEntry, SplitAndClamp)
{
    EXPECT_EQ(SplitCountdownTime(39599), (std::array<qint32, 3>{10, 59, 59}));
    EXPECT_EQ(SplitCountdownTime(3725), (std::array<qint32, 3>{1, 2, 5}));
    EXPECT_EQ(SplitCountdownTime(0), (std::array<qint32, 3>{0, 0, 0}));
    EXPECT_EQ(ClampAnswerSeconds(-5), 0);
    EXPECT_EQ(ClampAnswerSeconds(0), 0);
    EXPECT_EQ(ClampAnswerSeconds(32767), 32767);
    EXPECT_EQ(ClampAnswerSeconds(99999), 32767);
    EXPECT_EQ(ClampAnswerSeconds(qint64(1) << 40), 32767);
}

// Ticks exactly when due: one step a second, the cues at 10, 3, 2, 1 and 0 seconds left.
TEST(Countdown, OnTimeTicksGiveEverySecondAndItsCue)
{
    FakeSteadyClock clock;
    const qint64 t0 = clock.now;
    Countdown c;
    c.start(12, 2000);
    EXPECT_EQ(c.remainingNow(), 12);
    EXPECT_EQ(c.msToNextStep(), 2000);
    EXPECT_FALSE(c.advance()); // the lead-in
    std::vector<Seen> seen;
    while (c.isRunning()) {
        clock.now += c.msToNextStep();
        const std::optional<Countdown::Step> s = c.advance();
        ASSERT_TRUE(s);
        seen.push_back({clock.now - t0, s->remaining, s->cue});
        EXPECT_FALSE(c.advance()); // a second tick in the same second shows nothing new
    }
    std::vector<Seen> expected;
    for (qint32 left = 12; left >= 0; --left) {
        const Cue cue = left == 10 ? Cue::Warning : left == 0 ? Cue::TimeOver : left <= 3 ? Cue::TimeUp : Cue::None;
        expected.push_back({2000 + (12 - left) * 1000, left, cue});
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(c.msToNextStep(), -1);
}

// A late tick skips seconds: it shows the seconds left by the clock and still gives the cue of a
// threshold it passed over; the time-up cue wins over the others.
TEST(Countdown, LateTicksStillGiveTheCueOfAThresholdPassedOver)
{
    const struct
    {
        qint32 total;
        std::vector<qint64> ticks; // ms after the start of counting
        std::vector<std::pair<qint32, Cue>> steps;
    } cases[] = {
        {12, {0, 1000, 4500}, {{12, Cue::None}, {11, Cue::None}, {8, Cue::Warning}}},
        {12, {0, 3000}, {{12, Cue::None}, {9, Cue::Warning}}},
        {12, {0, 1999, 2000}, {{12, Cue::None}, {11, Cue::None}, {10, Cue::Warning}}},
        {12, {0, 8500, 11200}, {{12, Cue::None}, {4, Cue::Warning}, {1, Cue::TimeUp}}},
        {12, {0, 7000, 10500}, {{12, Cue::None}, {5, Cue::Warning}, {2, Cue::TimeUp}}},
        {12, {0, 6000, 30000}, {{12, Cue::None}, {6, Cue::Warning}, {0, Cue::TimeOver}}},
        {12, {0, 1000, 12000}, {{12, Cue::None}, {11, Cue::None}, {0, Cue::TimeOver}}},
        {9, {0, 500, 7000}, {{9, Cue::None}, {2, Cue::TimeUp}}}, // never had 10 seconds left: no warning
        {10, {0}, {{10, Cue::Warning}}},
        {3, {0, 1000}, {{3, Cue::TimeUp}, {2, Cue::TimeUp}}},
        {0, {0, 5000}, {{0, Cue::TimeOver}}}, // no time at all: the first step ends it
    };
    for (const auto& c : cases) {
        FakeSteadyClock clock;
        const qint64 t0 = clock.now;
        Countdown countdown;
        countdown.start(c.total);
        std::vector<std::pair<qint32, Cue>> steps;
        for (qint64 at : c.ticks) {
            clock.now = t0 + at;
            if (const std::optional<Countdown::Step> s = countdown.advance())
                steps.push_back({s->remaining, s->cue});
        }
        EXPECT_EQ(steps, c.steps) << c.total << " seconds";
        if (!steps.empty() && steps.back().first == 0) {
            EXPECT_FALSE(countdown.isRunning());
        }
    }
}

// A general countdown of ten minutes and an answer countdown started later, both ticked irregularly
// while a long batch holds the event loop for seconds at a time: each ends at its own deadline, and
// neither moves the other.
TEST(Countdown, TwoCountdownsRunningTogetherEachEndOnTime)
{
    FakeSteadyClock clock;
    const qint64 t0 = clock.now;
    Countdown general;
    general.start(600, 2000);
    clock.now += 95'000;
    const qint64 answerStart = clock.now;
    Countdown answer;
    answer.start(45, 1000);

    qint64 generalEnd = -1;
    qint64 answerEnd = -1;
    std::vector<qint32> answerSeen;
    unsigned pseudo = 7;
    while (general.isRunning() || answer.isRunning()) {
        // Ticks come between 1 ms and 1.7 s late; every 40th one after a stall of 6 s.
        pseudo = pseudo * 1103515245u + 12345u;
        const qint64 late = (pseudo >> 8) % 1700 + 1;
        const qint64 next = std::max<qint64>(general.msToNextStep(), answer.msToNextStep());
        clock.now += std::max<qint64>(next, 0) + late + ((pseudo >> 4) % 40 == 0 ? 6000 : 0);
        if (const auto s = general.advance(); s && s->remaining == 0)
            generalEnd = clock.now;
        if (const auto s = answer.advance()) {
            answerSeen.push_back(s->remaining);
            if (s->remaining == 0)
                answerEnd = clock.now;
        }
    }
    const qint64 generalDeadline = t0 + 2000 + 600'000;
    const qint64 answerDeadline = answerStart + 1000 + 45'000;
    // The end shows at the first tick at or after the deadline, never before it.
    ASSERT_GE(generalEnd, generalDeadline);
    ASSERT_GE(answerEnd, answerDeadline);
    EXPECT_LT(generalEnd - generalDeadline, 1700 + 6000 + 1000);
    EXPECT_LT(answerEnd - answerDeadline, 1700 + 6000 + 1000);
    // The answer countdown counted down without ever going up.
    EXPECT_TRUE(std::is_sorted(answerSeen.rbegin(), answerSeen.rend()));
}

TEST(Countdown, RestartAndStop)
{
    FakeSteadyClock clock;
    Countdown c;
    EXPECT_FALSE(c.isRunning());
    EXPECT_FALSE(c.advance());
    c.start(-5);
    EXPECT_EQ(c.totalSeconds(), 0);
    c.start(30);
    clock.now += 20'000;
    EXPECT_EQ(c.advance()->remaining, 10);
    // A new start counts from now, not from the first start.
    c.start(30);
    EXPECT_EQ(c.advance()->remaining, 30);
    clock.now += 999;
    EXPECT_FALSE(c.advance());
    EXPECT_EQ(c.msToNextStep(), 1);
    c.stop();
    clock.now += 60'000;
    EXPECT_FALSE(c.advance());
    EXPECT_EQ(c.msToNextStep(), -1);
}
