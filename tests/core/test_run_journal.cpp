/*
 * Tests that a draw session's run journal lets a killed run be restored at the next start. Most
 * tests build a DrawSession in a TempProgramFolder and draw with start, tick and confirm. They
 * then drop the session without its exit sequence, call RunJournal::recoverLeftOvers, and compare
 * the recovered history, pingbi.dat or Setting.lu with what the session held in memory. Other
 * tests feed RunJournal::read damaged bytes directly, check that journals of live sessions are
 * skipped, and check that recovery finishes a verifiable round whose seed was never disclosed.
 */
#include "TestSupport.h"
#include "core/DrawSession.h"
#include "core/Gbk.h"
#include "core/History.h"
#include "core/ProjectStore.h"
#include "core/Rtf.h"
#include "core/RunJournal.h"
#include "core/SettingsFiles.h"
#include "core/VerifiableDraw.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList journalsIn(const TempProgramFolder& folder)
{
    // Matches by RunJournal's own file name pattern, so the tests can count journals without
    // knowing their names; subfolders are not matched.
    return QDir(folder.path()).entryList({RunJournal::fileNamePattern()}, QDir::Files);
}

QStringList recoveredHistories(const TempProgramFolder& folder)
{
    // Recovered histories go into the 历史记录 subfolder with names ending in _恢复.txt; the tests count
    // them or read the first.
    return QDir(folder.file(QStringLiteral("历史记录"))).entryList({QStringLiteral("*_恢复.txt")}, QDir::Files);
}

// What the history file of the records holds: what a normal exit would have written.
QByteArray historyBytes(const RunRecords& records)
{
    // Converts the history text to GBK and appends a CRLF, so the comparison with the recovered
    // file is byte for byte.
    return toGbk(HistoryText(records)) + "\r\n";
}

QStringList names()
{
    return {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六"),
            QStringLiteral("钱七")};
}

// A text-mode session journaling into the folder, with a blocked list loaded from pingbi.dat.
std::unique_ptr<DrawSession> textSession(const TempProgramFolder& folder)
{
    // All setup comes before startJournal, so the journal begins with the mode, source file,
    // blocked list from pingbi.dat and candidates already set.
    auto s = std::make_unique<DrawSession>();
    s->setMode(DrawSession::Text);
    s->setSourceFile(QStringLiteral("班级名单.txt"));
    s->setBlockedRuns(Rtf::load(SettingsFiles::blockedListPath()));
    s->resetCandidates(names());
    s->startJournal(folder.path());
    return s;
}

void draw(DrawSession& s, int times)
{
    // Each pass is one full draw cycle of start, one tick and confirm; confirm times are i seconds
    // after now (now, now+1s, now+2s for three draws), so the records carry distinct times.
    for (int i = 0; i < times; ++i) {
        s.start();
        s.tick();
        s.confirm(QDateTime::currentDateTime().addSecs(i));
    }
}

} // namespace

TEST(RunJournal, KilledRunIsRecoveredAsANormalExitWouldHaveLeftIt)
{
    TempProgramFolder folder;
    // pingbi.dat is seeded before the session loads it, so the blocked list the session starts
    // from is not empty.
    folder.writeBytes(QStringLiteral("pingbi.dat"), Rtf::write(Rtf::fromPlainText(QStringLiteral("旧条目"))));
    auto s = textSession(folder);
    // Three draws, one undo and one more draw leave three records, as asserted before the kill;
    // the undone result is not among them.
    draw(*s, 3);
    s->undo();
    draw(*s, 1);
    const RunRecords records = s->runRecords();
    const RtfRuns blocked = s->blockedRuns();
    ASSERT_EQ(records.size(), 3);
    ASSERT_EQ(journalsIn(folder).size(), 1);
    s.reset(); // the process ends without its exit sequence

    // recoverLeftOvers is given no path and still reaches this folder's journal, so the test
    // relies on TempProgramFolder making this the program folder.
    const RunJournal::Recovery recovery = RunJournal::recoverLeftOvers();
    EXPECT_EQ(recovery.journals, 1);
    EXPECT_EQ(recovery.results, 3);
    EXPECT_TRUE(recovery.problems.isEmpty());
    EXPECT_TRUE(recovery.message().contains(QStringLiteral("恢复了3条")));
    const QStringList histories = recoveredHistories(folder);
    ASSERT_EQ(histories.size(), 1);
    // The recovered history must equal what historyBytes builds from the records captured before
    // the kill, and pingbi.dat must hold the blocked list of that moment.
    EXPECT_EQ(folder.readBytes(QStringLiteral("历史记录/") + histories[0]), historyBytes(records));
    EXPECT_EQ(folder.readBytes(QStringLiteral("pingbi.dat")), Rtf::write(blocked));
    EXPECT_TRUE(journalsIn(folder).isEmpty());
    // Nothing is recovered twice.
    EXPECT_EQ(RunJournal::recoverLeftOvers().journals, 0);
}

TEST(RunJournal, JournalOfARunningProgramIsLeftAlone)
{
    TempProgramFolder folder;
    auto first = textSession(folder);
    auto second = textSession(folder); // a second program window on the same folder
    draw(*first, 1);
    draw(*second, 1);
    EXPECT_EQ(journalsIn(folder).size(), 2);
    // While both sessions live, neither journal counts as left over and recovery touches none;
    // once the second session is destroyed, only its journal is reported.
    EXPECT_TRUE(RunJournal::leftOvers(folder.path()).isEmpty());
    EXPECT_EQ(RunJournal::recoverLeftOvers().journals, 0);
    second.reset();
    EXPECT_EQ(RunJournal::leftOvers(folder.path()).size(), 1);
}

TEST(RunJournal, ExcludedNumbersReachSettingLu)
{
    TempProgramFolder folder;
    // Two projects are stored first; only 一班 is drawn, so recovery must rewrite that project's
    // excluded text and leave 二班 with its 7.
    QList<DrawProject> projects{{QStringLiteral("一班"), 1, 10, 1, QStringLiteral("3 5")},
                                {QStringLiteral("二班"), 1, 40, 1, QStringLiteral("7")}};
    ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), projects));
    QString excluded;
    RunRecords records;
    {
        // This session is destroyed at the closing brace without ending its journal; three draws
        // less one undo leave the two records recovery must report.
        DrawSession s;
        s.setProjectName(QStringLiteral("一班"));
        s.setExcludedNumbers(QStringLiteral("3 5"));
        s.resetCandidates({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6")});
        s.startJournal(folder.path());
        draw(s, 3);
        s.undo();
        excluded = s.excludedNumbers();
        records = s.runRecords();
    }
    EXPECT_EQ(RunJournal::recoverLeftOvers().results, 2);
    const std::optional<ProjectStore::Content> read = ProjectStore::read(ProjectStore::filePath());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->projects.size(), 2);
    // The excluded text was captured after the undo, so the recovered project must match the state
    // that includes the undo.
    EXPECT_EQ(read->projects[0].ExcludedText, excluded);
    EXPECT_EQ(read->projects[1].ExcludedText, QStringLiteral("7")); // other projects as they were
    EXPECT_EQ(folder.readBytes(QStringLiteral("历史记录/") + recoveredHistories(folder).value(0)),
              historyBytes(records));
}

TEST(RunJournal, TornOrDamagedEndKeepsEveryCompleteEntryBefore)
{
    TempProgramFolder folder;
    QString path;
    RunRecords records;
    {
        auto s = textSession(folder);
        draw(*s, 4);
        records = s->runRecords();
        // The journal path is captured inside the scope; the session dies at the brace, leaving
        // four entries on disk.
        path = s->journal()->path();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray whole = f.readAll();
    f.close();
    // The file has room after its entries, zero-filled.
    ASSERT_TRUE(whole.endsWith('\0'));
    // Cutting after the last line feed drops the zero-filled room and keeps only whole lines; if
    // the last line feed is at index 999, whole keeps 1000 bytes.
    whole.truncate(whole.lastIndexOf('\n') + 1);
    // Searching back from size - 2 skips the final line feed itself and finds the one ending the
    // third entry, so lastStart is where the fourth entry begins.
    const qsizetype lastStart = whole.lastIndexOf('\n', whole.size() - 2) + 1;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int records;
        bool torn;
    };
    QByteArray flipped = whole;
    // Flipping the low bit of the ninth byte of the last entry changes its content but not its
    // length or line feed, so read must notice the altered entry rather than a short one.
    flipped[lastStart + 8] = char(flipped[lastStart + 8] ^ 0x01);
    // A partial or altered last line is dropped and marks the content torn; a cut exactly at a
    // line boundary drops it without tearing; zeros after complete lines, and anything that
    // follows those zeros, are ignored without tearing.
    const Case cases[] = {
        {"whole", whole, 4, false},
        {"cut in the middle of the last line", whole.left(lastStart + (whole.size() - lastStart) / 2), 3, true},
        {"last line feed missing", whole.left(whole.size() - 1), 3, true},
        {"cut right after a line", whole.left(lastStart), 3, false},
        {"a byte of the last entry changed", flipped, 3, true},
        {"zeros after the end (its room)", whole + QByteArray(512, '\0'), 4, false},
        {"part of a line after zeros", whole + QByteArray(16, '\0') + "abcd C\tx\n", 4, false},
        {"half a line, then zeros", whole.left(lastStart + 7) + QByteArray(64, '\0'), 3, true},
    };
    for (const Case& c : cases) {
        const RunJournal::Content content = RunJournal::read(c.bytes);
        EXPECT_EQ(content.records.size(), c.records) << c.name;
        EXPECT_EQ(content.torn, c.torn) << c.name;
        // Surviving entries must be the first ones of the run in order, matching both the item and
        // the full history line.
        for (qsizetype i = 0; i < content.records.size(); ++i) {
            EXPECT_EQ(content.records[i].Item, records[i].Item) << c.name;
            EXPECT_EQ(HistoryLine(content.records[i]), HistoryLine(records[i])) << c.name;
        }
    }
    // Recovery from the torn file: the three complete results.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The session is gone, so its journal is overwritten with the mid-line cut; recovery must then
    // write a history of the first three records only.
    f.write(cases[1].bytes);
    f.close();
    EXPECT_EQ(RunJournal::recoverLeftOvers().results, 3);
    EXPECT_EQ(folder.readBytes(QStringLiteral("历史记录/") + recoveredHistories(folder).value(0)),
              historyBytes(records.first(3)));
}

TEST(RunJournal, FlushesAndSavedSettingsAreNotAppliedTwice)
{
    TempProgramFolder folder;
    auto s = textSession(folder);
    draw(*s, 2);
    // The history was written during the run (viewing it, printing): those two are on disk.
    s->handOverRunRecords([](RunRecords& r) { WriteHistoryFile(r); });
    // After the hand-over the session holds no records, so the two flushed results must not be
    // recovered again.
    ASSERT_TRUE(s->runRecords().isEmpty());
    // The settings were saved (before clones start): pingbi.dat holds the list up to here.
    ASSERT_TRUE(Rtf::save(SettingsFiles::blockedListPath(), s->blockedRuns()));
    // The settings are marked as saved at this point; only the draw and the hand block that follow
    // must be reflected in the restored files.
    s->noteSettingsSaved();
    draw(*s, 1);
    s->blockCandidate(0); // a candidate set as blocked by hand
    const RunRecords records = s->runRecords();
    const RtfRuns blocked = s->blockedRuns();
    s.reset();

    // Only the one draw after the flush is recovered, and the history holds just that record.
    EXPECT_EQ(RunJournal::recoverLeftOvers().results, 1);
    EXPECT_EQ(folder.readBytes(QStringLiteral("历史记录/") + recoveredHistories(folder).value(0)),
              historyBytes(records));
    EXPECT_EQ(folder.readBytes(QStringLiteral("pingbi.dat")), Rtf::write(blocked));
}

TEST(RunJournal, NormalEndRemovesTheJournalOnlyWhenEverythingIsWritten)
{
    TempProgramFolder folder;
    auto s = textSession(folder);
    s->endJournal(); // nothing drawn: no file was ever made
    EXPECT_TRUE(journalsIn(folder).isEmpty());

    s->startJournal(folder.path());
    draw(*s, 2);
    s->endJournal(); // the history could not be written: the records are still only in memory
    EXPECT_EQ(journalsIn(folder).size(), 1);

    TempProgramFolder second;
    auto t = textSession(second);
    draw(*t, 2);
    t->handOverRunRecords([](RunRecords& r) { WriteHistoryFile(r); });
    // Once the records are handed to WriteHistoryFile nothing is held only in memory, so
    // endJournal removes the file.
    t->endJournal();
    EXPECT_TRUE(journalsIn(second).isEmpty());
}

TEST(RunJournal, UnwritableFolderIsReportedOnce)
{
    TempProgramFolder folder;
    DrawSession s;
    QStringList problems;
    QObject::connect(&s, &DrawSession::fileProblem, [&](const QString& m) { problems.append(m); });
    s.resetCandidates(names());
    // A missing subfolder is appended to the path, so the journal cannot be made; across three
    // draws fileProblem must fire once, naming the run journal and the path.
    s.startJournal(folder.path() + QStringLiteral("missing/"));
    draw(s, 3);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("运行日志")));
    EXPECT_TRUE(problems[0].contains(QStringLiteral("missing")));
    EXPECT_EQ(s.runRecords().size(), 3); // the draws go on
}

TEST(RunJournal, RecoveryMessageSaysExactlyWhatWasRestored)
{
    struct Case
    {
        const char* name;
        bool numbers;        // a numbers draw (else names)
        bool savedProject;   // the range is a project saved in Setting.lu
        QStringList says;    // parts the message has
        QStringList saysNot; // claims it must not make
    };
    // Without a saved project there is nowhere to restore excluded numbers, so the message gives
    // the count and says something was not restored; with a saved project it names that project's
    // excluded numbers; a names draw reports the blocked list and never excluded numbers.
    const Case cases[] = {
        {"numbers, no saved project (a first start)",
         true,
         false,
         {QStringLiteral("恢复了2条"), QStringLiteral("未能恢复")},
         {QStringLiteral("排除数字和"), QStringLiteral("的排除数字"), QStringLiteral("屏蔽名单已恢复")}},
        {"numbers of a saved project",
         true,
         true,
         {QStringLiteral("“一班”的排除数字已恢复")},
         {QStringLiteral("屏蔽名单"), QStringLiteral("未能恢复")}},
        {"names",
         false,
         false,
         {QStringLiteral("屏蔽名单已恢复")},
         {QStringLiteral("排除数字"), QStringLiteral("未能恢复")}},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        // Each case gets a fresh folder, so the project file exists only in the saved-project
        // case.
        if (c.savedProject) {
            ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), {{QStringLiteral("一班"), 1, 60, 1, {}}}));
        }
        if (c.numbers) {
            DrawSession s;
            s.setProjectName(c.savedProject ? QStringLiteral("一班") : QString());
            QStringList numbers;
            // The sixty candidates 1 to 60 line up with the numbers 1 and 60 stored in the
            // project.
            for (int i = 1; i <= 60; ++i)
                numbers.append(QString::number(i));
            s.resetCandidates(numbers);
            s.startJournal(folder.path());
            // The session dies at the end of this branch without ending its journal, leaving it
            // for recovery.
            draw(s, 2);
        } else {
            auto s = textSession(folder);
            draw(*s, 2);
        }
        const QString message = RunJournal::recoverLeftOvers().message();
        for (const QString& part : c.says)
            EXPECT_TRUE(message.contains(part)) << c.name << ": " << message.toStdString();
        for (const QString& part : c.saysNot)
            EXPECT_FALSE(message.contains(part)) << c.name << ": " << message.toStdString();
    }
}

TEST(RunJournal, VerifiableRoundKilledMidwayIsFinishedAtTheNextStart)
{
    TempProgramFolder folder;
    auto s = textSession(folder);
    s->setVerifiable(true);
    // A fixed seed of SeedBytes bytes, each 5, makes the round's results repeatable.
    const QByteArray seed(Verifiable::SeedBytes, 5);
    s->beginRound(s->defaultRoundSettings(), seed);
    s->setRoundPublicValue(QStringLiteral("318"));
    const QString recordPath = s->roundRecordPath();
    ASSERT_FALSE(recordPath.isEmpty());
    // The seed is beside the journal, readable by its owner only, before the first result shows.
    const QString journalPath = s->journal()->path();
    ASSERT_FALSE(journalPath.isEmpty());
    // Masking with ReadOther and ReadGroup and comparing with an empty set requires both bits to
    // be clear.
    EXPECT_EQ(QFileInfo(journalPath).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    {
        // The journal already holds the open round and its seed, which is what lets recovery
        // finish the round after a kill.
        const RunJournal::Content content = RunJournal::read(folder.readBytes(QFileInfo(journalPath).fileName()));
        ASSERT_EQ(content.openRounds.size(), 1);
        EXPECT_EQ(content.openRounds[0].seed, seed);
    }
    // Three draws, an undo, one draw, a history flush and one more draw give the round five
    // results; the flush empties the session's records but not the round.
    draw(*s, 3);
    s->undo();
    draw(*s, 1);
    // The history is written halfway through another part of the run: the round goes on regardless.
    s->handOverRunRecords([](RunRecords& r) { WriteHistoryFile(r); });
    draw(*s, 1);
    // expected is the full record with the seed, taken before the kill; the file on disk still
    // says the seed is undisclosed.
    const QString expected = s->round()->recordText(true);
    EXPECT_TRUE(QString::fromUtf8(folder.readBytes(QStringLiteral("历史记录/") + QFileInfo(recordPath).fileName()))
                    .contains(QStringLiteral("种子 未公开")));
    s.reset(); // killed: no exit sequence, the seed never disclosed

    const RunJournal::Recovery recovery = RunJournal::recoverLeftOvers();
    EXPECT_TRUE(recovery.problems.isEmpty()) << recovery.problems.join(u'\n').toStdString();
    // Recovery must rewrite the record file to exactly the text the live round would have written
    // with its seed; that text must verify with five results, and the message must name the file's
    // native path and sortilo-verify.
    ASSERT_EQ(recovery.verifiableRecords, QStringList{recordPath});
    EXPECT_EQ(recovery.verifiableResults, 5);
    const QString text = QString::fromUtf8(folder.readBytes(QStringLiteral("历史记录/") + QFileInfo(recordPath).fileName()));
    EXPECT_EQ(text, expected);
    const VerifyOutcome outcome = VerifyRecord(text);
    EXPECT_TRUE(outcome.ok) << outcome.difference.toStdString();
    EXPECT_EQ(outcome.results, 5);
    const QString message = recovery.message();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(recordPath))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("sortilo-verify"))) << message.toStdString();
    EXPECT_TRUE(journalsIn(folder).isEmpty());

    // A round whose seed was disclosed before the kill is left as it is.
    auto t = textSession(folder);
    t->setVerifiable(true);
    t->beginRound(t->defaultRoundSettings(), seed);
    draw(*t, 1);
    // endRound discloses the seed before the kill, so recovery finds no open round, and the record
    // file's bytes must stay the same.
    const QString ended = t->endRound();
    ASSERT_FALSE(ended.isEmpty());
    const QByteArray before = folder.readBytes(QStringLiteral("历史记录/") + QFileInfo(ended).fileName());
    t.reset();
    EXPECT_TRUE(RunJournal::recoverLeftOvers().verifiableRecords.isEmpty());
    EXPECT_EQ(folder.readBytes(QStringLiteral("历史记录/") + QFileInfo(ended).fileName()), before);
}
