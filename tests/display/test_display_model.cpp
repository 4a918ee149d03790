// What the screens show, followed from a draw session without any window.
#include "core/DrawSession.h"
#include "core/RandomSource.h"
#include "display/DisplayModel.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>

namespace {

// Every confirmed draw gets its own time on one fixed morning; only the second changes, so the
// tests can give each result a different time.
QDateTime at(int second) { return QDateTime(QDate(2026, 12, 14), QTime(9, 0, second)); }

// The model follows the session before the candidate list is loaded, so every later change to the
// session reaches the model.
struct ModelFixture : ::testing::Test
{
    DrawSession session;
    DisplayModel model;
    void SetUp() override
    {
        // The seed is set before any draw, but the tests never expect particular names: they
        // compare the model with the items that draw() returned.
        RandomSource::setSeed(5);
        model.follow(&session);
        QStringList items;
        for (int i = 1; i <= 20; ++i)
            items.append(QString::number(i));
        session.resetCandidates(items);
    }
    // One full draw: start, a single tick, then confirm at the given second, returning the item
    // the session picked.
    QString draw(int second)
    {
        EXPECT_TRUE(session.start());
        session.tick();
        return session.confirm(at(second)).Item;
    }
    QStringList shownItems() const
    {
        QStringList items;
        for (const DisplayModel::ShownResult& r : model.results())
            items.append(r.item);
        return items;
    }
};

} // namespace

TEST_F(ModelFixture, SerialsGoOnWhenTheRecordsGoToAHistoryFile)
{
    QStringList drawn{draw(1), draw(2)};
    // The history file takes the records: the session numbers its next record 1 again.
    session.handOverRunRecords([](RunRecords& records) { records.clear(); });
    session.setBatchLabel(QStringLiteral("(第一批)"));
    drawn.append(draw(3));
    EXPECT_EQ(session.runRecords().last().Number, 1);
    ASSERT_EQ(model.results().size(), 3);
    EXPECT_EQ(shownItems(), drawn);
    const DisplayModel::ShownResult* third = model.result(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->serial, 3);
    EXPECT_TRUE(third->inBatch);
    EXPECT_EQ(third->batchLabel, QStringLiteral("(第一批)"));
    // result() is looked up by serial from 1 up; with three results shown, 0 and 4 both give
    // nullptr.
    EXPECT_EQ(model.result(0), nullptr);
    EXPECT_EQ(model.result(4), nullptr);
}

TEST_F(ModelFixture, AnUndoTakesBackTheNewestResultAndFreesItsNumber)
{
    const QString first = draw(1);
    draw(2);
    // The spy is made after both draws, so it counts only what the undo emits.
    QSignalSpy removed(&model, &DisplayModel::resultRemoved);
    session.undo();
    ASSERT_EQ(removed.size(), 1);
    // The signal carries the removed serial: the newest, 2.
    EXPECT_EQ(removed.first().first().toInt(), 2);
    EXPECT_EQ(shownItems(), QStringList{first});
    const QString again = draw(3);
    // The freed serial is given again: the next draw shows as serial 2.
    EXPECT_EQ(model.result(2)->item, again);
}

TEST(DisplayModelTexts, ResultsChangeOnceAndTheLogKeepsPlainLineFeeds)
{
    DisplayModel model;
    QSignalSpy changed(&model, &DisplayModel::resultChanged);
    model.setResultTexts(QStringLiteral("张三"));
    model.setResultTexts(QStringLiteral("张三"));
    model.showResult(DisplayModel::Confirmed);
    model.showResult(DisplayModel::Confirmed);
    // Setting the same text twice and showing the same result twice emit once each, so two signals
    // in all.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(model.resultVisible(DisplayModel::Confirmed));
    EXPECT_FALSE(model.resultVisible(DisplayModel::Rolling));
    EXPECT_EQ(model.resultText(DisplayModel::Rolling), QStringLiteral("张三"));

    QSignalSpy log(&model, &DisplayModel::resultsLogChanged);
    model.setResultsLog(QStringLiteral("01☆a\r\n02☆b\r\n"));
    // The log keeps only line feeds: each CRLF pair becomes one line feed.
    EXPECT_EQ(model.resultsLog(), QStringLiteral("01☆a\n02☆b\n"));
    model.appendResultsText(QStringLiteral("03☆c"));
    model.appendResultsLine(QStringLiteral("04☆d"));
    // appendResultsText adds its text as it is, while appendResultsLine puts a line feed before
    // its text when the log is not empty.
    EXPECT_EQ(model.resultsLog(), QStringLiteral("01☆a\n02☆b\n03☆c\n04☆d"));
    model.appendResultsText(QString());
    // Three signals: the set and the two appends; appending an empty text changes nothing and
    // emits nothing.
    EXPECT_EQ(log.size(), 3);
    DisplayModel empty;
    empty.appendResultsLine(QStringLiteral("first"));
    // On an empty log, appendResultsLine adds no leading line feed.
    EXPECT_EQ(empty.resultsLog(), QStringLiteral("first"));
}
