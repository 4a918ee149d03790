/*
 * Tests verifiable draws, where a round commits to a seed, picks each result with
 * Verifiable::pickIndex from the seed, public value, list hash and sequence number, and writes a
 * text record. sampleRecord builds such a record through a DrawSession, and lines and findLine let
 * tests tamper with single lines and check that VerifyRecord rejects each change with a difference
 * naming a line. Further tests check uniformity by chi-square, that results depend on the seed and
 * not on timing, that a hand-made list change ends the round, that the external verify tool
 * reports by exit code, and that first-format records still verify with a caveat.
 */
#include "TestSupport.h"
#include "core/DrawSession.h"
#include "core/VerifiableDraw.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray fixedSeed(char fill = 7)
{
    // SeedBytes copies of fill; a different fill gives a different seed for tests that need a
    // second one.
    return QByteArray(Verifiable::SeedBytes, fill);
}

QStringList names()
{
    return {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
            QStringLiteral("赵六"), QStringLiteral("钱七"), QStringLiteral("孙八")};
}

// A round of four results with one undo, as a session with removal records it.
QString sampleRecord()
{
    TempProgramFolder folder; // the round's record file goes beside the history
    DrawSession s;
    s.setMode(DrawSession::Text);
    s.setSourceFile(QStringLiteral("班级.txt"));
    s.resetCandidates(names());
    s.setVerifiable(true);
    s.beginRound(s.defaultRoundSettings(), fixedSeed());
    s.setRoundPublicValue(QStringLiteral("4711"));
    // Three confirms without ticks, an undo, then a fourth confirm: four result lines and one undo
    // line, the events later tests locate.
    for (int i = 0; i < 3; ++i) {
        s.start();
        s.confirm(QDateTime::currentDateTime());
    }
    s.undo();
    s.start();
    s.confirm(QDateTime::currentDateTime());
    // recordText(true) includes the seed so the record can be verified; the text outlives the
    // session and the folder.
    return s.round()->recordText(true);
}

QStringList lines(const QString& record)
{
    // Records use CRLF line ends; tampered lists are joined back with CRLF to keep that layout.
    return record.split(QStringLiteral("\r\n"));
}

qsizetype findLine(const QStringList& l, const QString& start, int nth = 0)
{
    // nth is decremented only on matching lines, so findLine(l, "结果 ", 2) returns the third result
    // line; -1 when there are fewer matches.
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (l[i].startsWith(start) && nth-- == 0)
            return i;
    }
    return -1;
}

double chiSquare(const QList<int>& counts, int picks)
{
    // Pearson's statistic: 100000 picks over 5 slots expect 20000 each, and a count of 20100 adds
    // 100 × 100 / 20000 = 0.5.
    const double expected = picks / double(counts.size());
    double chi2 = 0;
    for (int c : counts)
        chi2 += (c - expected) * (c - expected) / expected;
    return chi2;
}

} // namespace

TEST(VerifiableDraw, SessionRecordVerifies)
{
    const QString record = sampleRecord();
    const VerifyOutcome outcome = VerifyRecord(record);
    EXPECT_TRUE(outcome.ok) << outcome.difference.toStdString();
    // Four results are counted: three, then one after the undo.
    EXPECT_EQ(outcome.rounds, 1);
    EXPECT_EQ(outcome.results, 4);
    // The record is readable text: the list, the commitment, the public value, the results, the seed.
    EXPECT_TRUE(record.contains(QStringLiteral("候选 王五")));
    EXPECT_TRUE(record.contains(QStringLiteral("公开值 4711")));
    EXPECT_TRUE(record.contains(QStringLiteral("撤消 ")));
    EXPECT_TRUE(record.contains(QStringLiteral("种子 ") + QString::fromLatin1(fixedSeed().toHex())));
}

TEST(VerifiableDraw, ResultsFollowFromSeedNotFromTheMomentOfConfirm)
{
    // Two sessions with the same seed, public value and list give the same results whatever flashed.
    TempProgramFolder folder;
    // Each session ticks and confirms at its own moment; equal result lists show neither affects
    // the picks.
    QStringList results[2];
    for (QStringList& out : results) {
        DrawSession s;
        s.resetCandidates(names());
        s.setVerifiable(true);
        s.beginRound(QStringLiteral("x"), fixedSeed(3));
        for (int i = 0; i < 4; ++i) {
            s.start();
            s.tick();
            out.append(s.confirm(QDateTime::currentDateTime()).Item);
        }
    }
    EXPECT_EQ(results[0], results[1]);
    // Without a round begun, Confirm opens one by itself: the result still comes from a seed.
    DrawSession s;
    s.resetCandidates(names());
    s.setVerifiable(true);
    s.start();
    s.confirm(QDateTime::currentDateTime());
    ASSERT_NE(s.round(), nullptr);
    EXPECT_TRUE(VerifyRecord(s.round()->recordText(true)).ok);
}

TEST(VerifiableDraw, TamperedRecordsAreRejected)
{
    const QStringList good = lines(sampleRecord());
    struct Case
    {
        const char* name;
        std::function<void(QStringList&)> tamper;
        const char16_t* expected; // part of the named difference
    };
    // List lines change the list hash, swaps or removals break the sequence numbers, a changed
    // name or public value differs from the expected result, a changed seed breaks the commitment,
    // and a withheld seed cannot be checked; every difference starts with 第.
    const Case cases[] = {
        {"one name changed in the list",
         [](QStringList& l) { l[findLine(l, QStringLiteral("候选 "), 2)] = QStringLiteral("候选 王六"); }, u"名单哈希"},
        {"list order changed",
         [](QStringList& l) {
             l.swapItemsAt(findLine(l, QStringLiteral("候选 "), 0), findLine(l, QStringLiteral("候选 "), 1));
         },
         u"名单哈希"},
        {"two results swapped",
         [](QStringList& l) {
             l.swapItemsAt(findLine(l, QStringLiteral("结果 "), 0), findLine(l, QStringLiteral("结果 "), 1));
         },
         u"序号"},
        {"a result's name changed",
         [](QStringList& l) {
             const qsizetype i = findLine(l, QStringLiteral("结果 "), 0);
             // section(0, 3) keeps the first four space-separated fields, so only the name after
             // them is replaced.
             l[i] = l[i].section(u' ', 0, 3) + QStringLiteral(" 周九");
         },
         u"应为"},
        {"the seed changed",
         [](QStringList& l) {
             l[findLine(l, QStringLiteral("种子 "))] =
                 QStringLiteral("种子 ") + QString::fromLatin1(fixedSeed(8).toHex());
         },
         u"承诺"},
        {"a result removed", [](QStringList& l) { l.removeAt(findLine(l, QStringLiteral("结果 "), 1)); }, u"序号"},
        {"the public value changed",
         [](QStringList& l) { l[findLine(l, QStringLiteral("公开值 "))] = QStringLiteral("公开值 4712"); }, u"应为"},
        {"the seed withheld",
         [](QStringList& l) { l[findLine(l, QStringLiteral("种子 "))] = QStringLiteral("种子 未公开"); }, u"没有公开"},
    };
    for (const Case& c : cases) {
        QStringList l = good;
        c.tamper(l);
        const VerifyOutcome outcome = VerifyRecord(l.join(QStringLiteral("\r\n")));
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_TRUE(outcome.difference.startsWith(u'第')) << c.name;
        EXPECT_TRUE(outcome.difference.contains(QString::fromUtf16(c.expected)))
            << c.name << ": " << outcome.difference.toStdString();
    }
}

TEST(VerifiableDraw, EveryCandidateHasTheSameChance)
{
    // The keyed hash with rejection, over 100,000 sequence numbers, for list sizes that do and do not
    // divide 2^64.
    for (int n : {2, 5, 7, 1000}) {
        // pickIndex gets n apart from the list hash, so one fixed hash serves every size and only
        // the reduction to n is measured.
        const QByteArray hash = Verifiable::listHash(QStringLiteral("s"), {QStringLiteral("a")});
        QList<int> counts(n, 0);
        const int picks = 100000;
        for (int seq = 1; seq <= picks; ++seq)
            ++counts[Verifiable::pickIndex(fixedSeed(1), QStringLiteral("42"), hash, seq, n)];
        // Critical values at p = 0.001 for 1, 4, 6 and 999 degrees of freedom.
        EXPECT_LT(chiSquare(counts, picks), n == 2 ? 10.83 : n == 5 ? 18.47 : n == 7 ? 22.46 : 1143.92) << n;
    }
}

TEST(VerifiableDraw, ConfirmThroughTheSessionIsUniform)
{
    // The path the program takes: a session in verifiable mode, results left in the list.
    TempProgramFolder folder;
    DrawSession s;
    QStringList list;
    for (int i = 0; i < 5; ++i)
        list.append(QString::number(i));
    s.resetCandidates(list);
    // Turning off blockDrawn and excludeNumbers keeps all five candidates in play, so every
    // confirm draws from the same five.
    s.rules().blockDrawn = false;
    s.rules().excludeNumbers = false;
    s.setVerifiable(true);
    s.beginRound(QStringLiteral("s"), fixedSeed(9));
    QList<int> counts(5, 0);
    const int picks = 100000;
    for (int i = 0; i < picks; ++i) {
        s.start();
        // Candidates are the strings 0 to 4, so Item.toInt() is the slot to count; confirm gets a
        // null date-time.
        ++counts[s.confirm(QDateTime()).Item.toInt()];
    }
    // 18.47 is the p = 0.001 value for 4 degrees of freedom, as in the test above.
    EXPECT_LT(chiSquare(counts, picks), 18.47);
}

TEST(VerifiableDraw, ListChangeOutsideTheCycleEndsTheRound)
{
    TempProgramFolder folder;
    DrawSession s;
    s.resetCandidates(names());
    s.setVerifiable(true);
    s.beginRound(QStringLiteral("s"), fixedSeed());
    const QString path = s.roundRecordPath();
    ASSERT_FALSE(path.isEmpty());
    // The commitment is on disk before the first draw, the seed is not.
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QString committed = QString::fromUtf8(before.readAll());
    EXPECT_TRUE(committed.contains(QStringLiteral("承诺 ")));
    EXPECT_TRUE(committed.contains(QStringLiteral("种子 未公开")));
    before.close();

    s.start();
    s.confirm(QDateTime::currentDateTime());
    s.blockCandidate(0); // the user takes a candidate out by hand
    // Blocking by hand changes the list outside the draw cycle, so the session drops its round;
    // the record then holds the seed and verifies with its one result.
    EXPECT_EQ(s.round(), nullptr);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    const VerifyOutcome outcome = VerifyRecord(QString::fromUtf8(after.readAll()));
    EXPECT_TRUE(outcome.ok) << outcome.difference.toStdString();
    EXPECT_EQ(outcome.results, 1);
}

TEST(VerifiableDraw, ToolChecksRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = sampleRecord();
    const QString good = dir.filePath(QStringLiteral("good.vrec"));
    const QString bad = dir.filePath(QStringLiteral("bad.vrec"));
    QStringList l = lines(record);
    // The bad record lacks the third result line.
    l.removeAt(findLine(l, QStringLiteral("结果 "), 2));
    for (const auto& [path, text] : {std::pair{good, record}, std::pair{bad, l.join(QStringLiteral("\r\n"))}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    struct Run
    {
        QString file;
        int exitCode;
        const char16_t* says;
    };
    // Expected exit codes are 0 for a verified record, 1 for a failed one and 2 for an unreadable
    // file; both output streams are searched for the message.
    for (const Run& r : {Run{good, 0, u"验证通过"}, Run{bad, 1, u"验证失败"},
                         Run{dir.filePath(QStringLiteral("missing.vrec")), 2, u"无法读取"}}) {
        QProcess tool;
        tool.start(QStringLiteral(SORTILO_VERIFY_TOOL), {r.file});
        ASSERT_TRUE(tool.waitForFinished(20000));
        EXPECT_EQ(tool.exitCode(), r.exitCode) << r.file.toStdString();
        const QString out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromUtf16(r.says))) << out.toStdString();
    }
}

TEST(VerifiableDraw, EveryResultLineIsBoundByTheChain)
{
    // Events of the sample: results 1 to 3, an undo, result 4.
    const QStringList good = lines(sampleRecord());
    // lastResult is the fourth result line; the assert confirms the undo line comes before it.
    const qsizetype lastResult = findLine(good, QStringLiteral("结果 "), 3);
    const qsizetype undo = findLine(good, QStringLiteral("撤消 "));
    ASSERT_GT(lastResult, undo);
    auto flipRemoved = [](QString& line) {
        QStringList parts = line.split(u' ');
        // Field 3 of a result line is toggled between 0 and 1.
        parts[3] = parts[3] == u"1" ? QStringLiteral("0") : QStringLiteral("1");
        line = parts.join(u' ');
    };
    struct Case
    {
        const char* name;
        std::function<void(QStringList&)> tamper;
        int line;                 // the line named (1-based, in the changed record); 0: any
        const char16_t* expected; // part of the named difference
    };
    // line is 1-based in the changed record: after deleting the last result the difference names
    // lastResult + 2, after a flag flip the result's own line lastResult + 1; with 0 the
    // difference need only start with 第.
    const Case cases[] = {
        {"the last result line deleted", [&](QStringList& l) { l.removeAt(lastResult); }, int(lastResult) + 2,
         u"结果行"},
        {"the removed flag of the final result flipped", [&](QStringList& l) { flipRemoved(l[lastResult]); },
         int(lastResult) + 1, u"链值"},
        {"the removed flag of the first result flipped",
         [&](QStringList& l) { flipRemoved(l[findLine(l, QStringLiteral("结果 "), 0)]); }, 0, u""},
        {"the undo deleted", [&](QStringList& l) { l.removeAt(undo); }, 0, u""},
        {"the undo and the last result deleted",
         [&](QStringList& l) {
             l.removeAt(lastResult);
             l.removeAt(undo);
         },
         0, u""},
        {"a result line added at the end",
         [&](QStringList& l) {
             QString copy = l[lastResult];
             copy.replace(QStringLiteral("结果 4 "), QStringLiteral("结果 5 "));
             l.insert(lastResult + 1, copy);
         },
         0, u""},
        {"the undo moved after the last result", [&](QStringList& l) { l.move(undo, lastResult); }, 0, u""},
        {"the end line's count changed",
         [&](QStringList& l) {
             const qsizetype end = findLine(l, QStringLiteral("轮次结束"));
             // section(2) keeps the fields from the third on, so only the count after 轮次结束 becomes
             // 5.
             l[end] = QStringLiteral("轮次结束 5 ") + l[end].section(u' ', 2);
         },
         0, u"结果行"},
    };
    for (const Case& c : cases) {
        QStringList l = good;
        c.tamper(l);
        const VerifyOutcome outcome = VerifyRecord(l.join(QStringLiteral("\r\n")));
        EXPECT_FALSE(outcome.ok) << c.name;
        const QString named =
            c.line ? QStringLiteral("第") + QString::number(c.line) + QStringLiteral("行") : QStringLiteral("第");
        EXPECT_TRUE(outcome.difference.startsWith(named)) << c.name << ": " << outcome.difference.toStdString();
        EXPECT_TRUE(outcome.difference.contains(QString::fromUtf16(c.expected)))
            << c.name << ": " << outcome.difference.toStdString();
    }
    // The last link the verifier reports is the one the round announced with its seed.
    TempProgramFolder folder;
    DrawSession s;
    s.resetCandidates(names());
    s.setVerifiable(true);
    QByteArray announced;
    // The third argument of roundEnded is the last chain link; the verifier's lastLinks must hold
    // its hex.
    QObject::connect(&s, &DrawSession::roundEnded,
                     [&](const QString&, const QByteArray&, const QByteArray& link) { announced = link; });
    s.beginRound(QStringLiteral("s"), fixedSeed());
    s.start();
    s.confirm(QDateTime::currentDateTime());
    const QString record = s.round()->recordText(true);
    s.endRound();
    const VerifyOutcome outcome = VerifyRecord(record);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.lastLinks, QStringList{QString::fromLatin1(announced.toHex())});
}

TEST(VerifiableDraw, RecordsOfTheFirstFormatStayReadableAndSayWhatTheyLack)
{
    // The first format: no links, an end line without count.
    QStringList l = lines(sampleRecord());
    // Rewrites the sample into the first format: a version 1 header, result lines without their
    // fifth field, undo lines without their second field, and a bare end line.
    for (QString& line : l) {
        if (line.startsWith(QStringLiteral("sortilo ")))
            line = QStringLiteral("sortilo 可验证抽取记录 1");
        else if (line.startsWith(QStringLiteral("结果 ")))
            line = line.section(u' ', 0, 3) + u' ' + line.section(u' ', 5);
        else if (line.startsWith(QStringLiteral("撤消 ")))
            line = QStringLiteral("撤消 ") + line.section(u' ', 2);
        else if (line.startsWith(QStringLiteral("轮次结束")))
            line = QStringLiteral("轮次结束");
    }
    const QString old = l.join(QStringLiteral("\r\n"));
    const VerifyOutcome outcome = VerifyRecord(old);
    EXPECT_TRUE(outcome.ok) << outcome.difference.toStdString();
    // The old record verifies as version 1 but carries a caveat naming deletion of trailing result
    // lines; the current format has no caveat.
    EXPECT_EQ(outcome.version, 1);
    EXPECT_EQ(outcome.results, 4);
    EXPECT_TRUE(outcome.caveat.contains(QStringLiteral("删除末尾的结果行"))) << outcome.caveat.toStdString();
    EXPECT_TRUE(VerifyRecord(sampleRecord()).caveat.isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.vrec"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old.toUtf8());
    f.close();
    QProcess tool;
    tool.start(QStringLiteral(SORTILO_VERIFY_TOOL), {path});
    ASSERT_TRUE(tool.waitForFinished(20000));
    // The tool accepts the old record with exit code 0 and says it is in the old format.
    EXPECT_EQ(tool.exitCode(), 0);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("验证通过"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("旧格式"))) << out.toStdString();
}
