// The draw rules of one session, with no window.
#include "core/DrawSession.h"
#include "core/RandomSource.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Times on one fixed day that differ only in seconds, used to stamp confirms.
QDateTime at(int second) { return QDateTime(QDate(2026, 12, 13), QTime(9, 5, second)); }

QStringList items(const DrawSession& s) { return s.candidates()->items(); }

// Each test gets a fresh DrawSession and reseeds the random source to 11, so its picks are the
// same on every run.
struct SessionFixture : ::testing::Test
{
    DrawSession s;
    void SetUp() override { RandomSource::setSeed(11); }

    // Runs start, one tick and confirm in that order and returns the confirmed item. A failed
    // EXPECT here marks the test failed but does not stop it.
    QString drawOne(int second = 7)
    {
        EXPECT_TRUE(s.start());
        const auto p = s.tick();
        EXPECT_TRUE(p.has_value());
        return s.confirm(at(second)).Item;
    }
};

} // namespace

TEST_F(SessionFixture, StartRefusesAnEmptyListAndPicksNothingWhileStopped)
{
    // Start fails on an empty list. pick gives nothing until a start succeeds, and tick gives
    // nothing after stop.
    EXPECT_FALSE(s.start());
    EXPECT_TRUE(s.drawStopped());
    s.resetCandidates({QStringLiteral("甲")});
    EXPECT_FALSE(s.pick().has_value());
    EXPECT_TRUE(s.start());
    EXPECT_EQ(s.pick(), QStringLiteral("甲"));
    s.stop();
    EXPECT_FALSE(s.tick().has_value());
}

TEST_F(SessionFixture, ConfirmInNumbersModeExcludesAndRecords)
{
    s.setProjectName(QStringLiteral("高二(01)班"));
    s.setExcludedNumbers(QStringLiteral("13"));
    s.resetCandidates({QStringLiteral("29")});
    QSignalSpy confirmed(&s, &DrawSession::confirmed);
    EXPECT_EQ(drawOne(), QStringLiteral("29"));
    EXPECT_TRUE(s.drawStopped());
    // In number mode the drawn number is added to the excluded numbers after a space and leaves
    // the candidates.
    EXPECT_EQ(s.excludedNumbers(), QStringLiteral("13 29"));
    EXPECT_TRUE(items(s).isEmpty());
    EXPECT_EQ(s.blockedText(), QString()); // numbers never join the blocked list
    ASSERT_EQ(s.runRecords().size(), 1);
    const DrawResult& r = s.runRecords().first();
    EXPECT_EQ(r.Number, 1);
    // Mode caption and source name are stored with five trailing spaces.
    EXPECT_EQ(r.ModeCaption, QStringLiteral("抽数字     "));
    EXPECT_EQ(r.SourceName, QStringLiteral("高二(01)班     "));
    EXPECT_EQ(confirmed.count(), 1);
}

TEST_F(SessionFixture, ConfirmOfANameBlocksItInRed)
{
    s.setMode(DrawSession::Text);
    s.setSourceFile(QStringLiteral("名单.txt"));
    s.setBlockedText(QStringLiteral("乙"));
    s.resetCandidates({QStringLiteral("甲")});
    EXPECT_EQ(drawOne(), QStringLiteral("甲"));
    // In text mode the drawn name is added to the blocked text on a new CRLF line, and its run
    // takes AutoBlockedColor.
    EXPECT_EQ(s.blockedText(), QStringLiteral("乙\r\n甲"));
    EXPECT_EQ(s.blockedRuns().last(), (RtfRun{QStringLiteral("甲"), DrawSession::AutoBlockedColor}));
    EXPECT_EQ(s.excludedNumbers(), QString());
}

TEST_F(SessionFixture, ConfirmWithoutTheRulesKeepsTheCandidate)
{
    s.setMode(DrawSession::Text);
    // With both rules flags false, the confirmed name stays a candidate and nothing is blocked.
    s.rules() = {false, false};
    s.resetCandidates({QStringLiteral("甲")});
    drawOne();
    EXPECT_EQ(items(s), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(s.blockedText(), QString());
}

TEST_F(SessionFixture, UndoTakesBackWhatItsConfirmAddedAndNothingElse)
{
    s.setExcludedNumbers(QStringLiteral("29 5"));
    s.resetCandidates({QStringLiteral("29")});
    drawOne();
    // The user's 29 was already excluded, so the draw adds a second 29. Undo removes only that
    // last entry, brings 29 back as a candidate and drops the record.
    EXPECT_EQ(s.excludedNumbers(), QStringLiteral("29 5 29"));
    ASSERT_EQ(s.undoCheck(), DrawSession::UndoCheck::Possible);
    s.undo();
    // The user's own exclusion of 29 stays; the one the draw added goes.
    EXPECT_EQ(s.excludedNumbers(), QStringLiteral("29 5"));
    EXPECT_EQ(items(s), QStringList{QStringLiteral("29")});
    EXPECT_TRUE(s.runRecords().isEmpty());
    EXPECT_EQ(s.undoCheck(), DrawSession::UndoCheck::NothingToUndo);

    s.setMode(DrawSession::Text);
    s.setBlockedText(QStringLiteral("甲"));
    s.resetCandidates({QStringLiteral("甲")});
    drawOne();
    // Names work the same way: 甲 ends up blocked twice, and undo takes away only the added last
    // line.
    EXPECT_EQ(s.blockedText(), QStringLiteral("甲\r\n甲"));
    s.undo();
    EXPECT_EQ(s.blockedText(), QStringLiteral("甲"));
}

TEST_F(SessionFixture, UndoOfAnotherSourceIsRefused)
{
    s.setProjectName(QStringLiteral("一班"));
    s.resetCandidates({QStringLiteral("1")});
    drawOne();
    s.setProjectName(QStringLiteral("二班"));
    // After the project name changes, undo is refused as OtherSource; switching the name back
    // makes undo possible again.
    EXPECT_EQ(s.undoCheck(), DrawSession::UndoCheck::OtherSource);
    s.setProjectName(QStringLiteral("一班"));
    EXPECT_EQ(s.undoCheck(), DrawSession::UndoCheck::Possible);
}

TEST_F(SessionFixture, RecordsStayWhenTheWriterCouldNotKeepThem)
{
    s.resetCandidates({QStringLiteral("1"), QStringLiteral("2")});
    drawOne();
    // Records the callback leaves in place stay in the session; only records it clears are gone.
    s.handOverRunRecords([](RunRecords&) {});
    EXPECT_EQ(s.runRecords().size(), 1);
    s.handOverRunRecords([](RunRecords& r) { r.clear(); });
    EXPECT_TRUE(s.runRecords().isEmpty());
}

TEST_F(SessionFixture, BlockingACandidateKeepsTheOtherColours)
{
    s.setMode(DrawSession::Text);
    s.resetCandidates({QStringLiteral("甲"), QStringLiteral("乙")});
    drawOne();
    const QString left = items(s).first();
    ASSERT_TRUE(s.blockCandidate(0));
    // After one draw, blocking candidate 0 succeeds once, and a second call with index 0 returns
    // false. The drawn name keeps AutoBlockedColor, while the hand-blocked name has no colour.
    EXPECT_FALSE(s.blockCandidate(0));
    ASSERT_EQ(s.blockedRuns().size(), 2);
    EXPECT_EQ(s.blockedRuns()[0].color, DrawSession::AutoBlockedColor);
    EXPECT_EQ(s.blockedRuns()[1].color, std::nullopt);
    EXPECT_TRUE(s.blockedText().endsWith(left));
}

TEST_F(SessionFixture, AConfirmBeforeTheFirstTickSettlesOnAFreshPick)
{
    // Start and Confirm in quick succession: no flashing tick came between them.
    QStringList list;
    for (int i = 1; i <= 100; ++i)
        list.append(QString::number(i));
    // 100 candidates go through 30 rounds of start, settlePick and confirm with no tick between
    // them. Each settled pick must be a current candidate, the 30 results must all differ, and 70
    // candidates remain.
    s.resetCandidates(list);
    QStringList drawn;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(s.start());
        const QString result = s.settlePick();
        EXPECT_FALSE(result.isEmpty()) << i;
        EXPECT_TRUE(items(s).contains(result)) << i;
        drawn.append(s.confirm(at(i)).Item);
    }
    drawn.removeDuplicates();
    EXPECT_EQ(drawn.size(), 30);
    EXPECT_EQ(items(s).size(), 70);
}

TEST_F(SessionFixture, APickFromBeforeTheListChangedIsNotConfirmed)
{
    s.resetCandidates({QStringLiteral("甲"), QStringLiteral("乙")});
    ASSERT_TRUE(s.start());
    s.setFlashingPick(QStringLiteral("甲"));
    // The flashing pick 甲 was set before the list changed, so after the restart settlePick draws
    // from the new list, whose only entry is 乙.
    s.resetCandidates({QStringLiteral("乙")});
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.settlePick(), QStringLiteral("乙"));
    // A pick made after the start stands, however soon the Confirm comes.
    s.resetCandidates({QStringLiteral("丙"), QStringLiteral("丁")});
    ASSERT_TRUE(s.start());
    s.setFlashingPick(QStringLiteral("丁"));
    EXPECT_EQ(s.settlePick(), QStringLiteral("丁"));
}

TEST(DrawSessionPick, EveryCandidateHasTheSameChance)
{
    for (int n : {2, 5, 7}) {
        DrawSession s;
        QStringList list;
        for (int i = 0; i < n; ++i)
            list.append(QString::number(i));
        s.resetCandidates(list);
        s.start();
        RandomSource::setSeed(2026);
        QList<int> counts(n, 0);
        const int picks = 100000;
        for (int i = 0; i < picks; ++i)
            ++counts[s.pick()->toInt()];
        double chi2 = 0;
        for (int c : counts)
            chi2 += (c - picks / double(n)) * (c - picks / double(n)) / (picks / double(n));
        // Critical values at p = 0.001 for 1, 4 and 6 degrees of freedom.
        EXPECT_LT(chi2, n == 2 ? 10.83 : n == 5 ? 18.47 : 22.46) << n;
    }
}

TEST(BlockedRuns, RemoveLastLine)
{
    const std::optional<quint32> red = 0xFF0000;
    struct Case
    {
        RtfRuns in;
        QString line;
        bool removed;
        RtfRuns out;
    };
    // removeLastLine removes the last whole line equal to the text, together with its line break,
    // even if a run is left empty and dropped. "甲乙" only contains 甲, so case four removes nothing
    // and returns false.
    const QList<Case> cases{
        {{{QStringLiteral("甲\n乙"), {}}, {QStringLiteral("\n甲"), red}}, QStringLiteral("甲"), true,
         {{QStringLiteral("甲\n乙"), {}}}},
        {{{QStringLiteral("甲"), red}}, QStringLiteral("甲"), true, {}},
        {{{QStringLiteral("甲\n乙"), {}}}, QStringLiteral("甲"), true, {{QStringLiteral("乙"), {}}}},
        {{{QStringLiteral("甲乙\n乙"), {}}}, QStringLiteral("甲"), false, {{QStringLiteral("甲乙\n乙"), {}}}},
    };
    for (const Case& c : cases) {
        RtfRuns runs = c.in;
        EXPECT_EQ(BlockedRuns::removeLastLine(runs, c.line), c.removed);
        EXPECT_EQ(runs, c.out);
    }
}

TEST(ExcludedNumbers, RemoveLast)
{
    // The last entry equal to the number is dropped, and entries are compared whole, so "10" is
    // not taken for "1".
    EXPECT_EQ(RemoveLastExcluded(QStringLiteral("1 2 1"), QStringLiteral("1")), QStringLiteral("1 2"));
    EXPECT_EQ(RemoveLastExcluded(QStringLiteral("1"), QStringLiteral("1")), QString());
    EXPECT_EQ(RemoveLastExcluded(QStringLiteral("10 2"), QStringLiteral("1")), QStringLiteral("10 2"));
}
