/*
 * Tests the drawing history. It covers file names built from a moment, the star-separated history
 * line, writing run records into GBK files in the history folder, advanced record files, clearing
 * both folders with or without questions, and the project info file. HistoryTest fixes Clock to
 * one Moment for every test and resets it afterwards, so every name and line is known in advance.
 * MessageBox and FileDialog answers are queued before each call that asks, and
 * MessageBox::history() records the questions shown, so the tests check both the files on disk and
 * what the user was asked.
 */
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/DrawRecords.h"
#include "core/Gbk.h"
#include "core/History.h"
#include "core/ProjectInfo.h"
#include "core/TextFiles.h"
#include "core/ui/RecordQuestions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shortens QString::fromUtf8 for the many Chinese literals.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

const QDateTime Moment(QDate(2026, 12, 13), QTime(9, 5, 7));

// Builds a DrawResult stamped with Moment from UTF-8 literals.
DrawResult record(qint32 number, const char* mode, const char* source, const char* item)
{
    return DrawRecords::make(number, Moment, u(mode), u(source), u(item));
}

class HistoryTest : public ::testing::Test
{
protected:
    // Clock returns Moment for the whole test, so the names from WriteHistoryFile and
    // WriteAdvancedRecord are fixed.
    void SetUp() override { Clock::setSource([] { return Moment; }); }
    // Restores the real clock so later tests are not affected.
    void TearDown() override { Clock::reset(); }

    // Lists only the files in the history folder, hidden ones included, sorted by name so
    // comparisons have a fixed order.
    QStringList historyFiles() const
    {
        return QDir(folder.file(QStringLiteral("历史记录"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempProgramFolder folder;
};

} // namespace

TEST(HistoryNames, MomentFileNameHasTwoDigitFields)
{
    // Month, day, hour, minute and second are padded to two digits, and the extension is added as
    // given.
    EXPECT_EQ(MomentFileName(Moment, u".txt"), u("2026_12_13_09时05分07秒.txt"));
    EXPECT_EQ(MomentFileName(QDateTime(QDate(2027, 1, 2), QTime(23, 59, 0)), u".aqr"),
              u("2027_01_02_23时59分00秒.aqr"));
}

TEST(HistoryLines, NumberDateAndFixedWidthFields)
{
    struct Case
    {
        DrawResult r;
        const char* line;
    };
    // Numbers below 10 get a leading zero, the hour is not padded, the mode is padded to 8
    // characters and the source to 12. A 13-character source keeps its first 12. The item is
    // written as it is, spaces included.
    const QList<Case> cases = {
        {record(1, "抽数字", "默认项目", "7"), "01☆2026/12/13 9:05:07☆抽数字     ☆默认项目        ☆7"},
        {record(100, "抽文本(名字)", "一二三四五六七八九十一二三", "张三"),
         "100☆2026/12/13 9:05:07☆抽文本(名字) ☆一二三四五六七八九十一二☆张三"},
        {record(12, "抽题目", "", " 带空格 "), "12☆2026/12/13 9:05:07☆抽题目     ☆            ☆ 带空格 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryLine(c.r), u(c.line));
}

TEST(HistoryLines, ParseReadsWhatWasWritten)
{
    const DrawResult r = record(3, "抽文本(名字)", "names.txt", "甲☆乙");
    const std::optional<DrawResult> back = ParseHistoryLine(HistoryLine(r));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Number, 3);
    EXPECT_EQ(back->DrawnAt, Moment);
    EXPECT_EQ(back->ModeCaption, r.ModeCaption);
    EXPECT_EQ(back->SourceName, r.SourceName);
    // The item may hold the separator itself; everything after the fourth separator is the item.
    EXPECT_EQ(back->Item, u("甲☆乙"));
    // Rejected: an empty line, a line with too few fields, and a line whose number is not numeric.
    for (const char* bad : {"", "01☆x", "ab☆2026/12/13 9:05:07☆m☆s☆i"})
        EXPECT_FALSE(ParseHistoryLine(u(bad)).has_value()) << bad;
}

TEST_F(HistoryTest, ThreeRecordsMakeOneGbkFileAndAreEmptied)
{
    RunRecords records = {record(1, "抽数字", "默认项目", "7"), record(2, "抽数字", "默认项目", "12"),
                          record(3, "抽数字", "默认项目", "60")};
    const QString path = WriteHistoryFile(records);
    // WriteHistoryFile empties the records once they are on disk.
    EXPECT_TRUE(records.isEmpty());
    ASSERT_EQ(historyFiles(), QStringList{u("2026_12_13_09时05分07秒.txt")});
    EXPECT_EQ(QFileInfo(path).fileName(), u("2026_12_13_09时05分07秒.txt"));
    // One CR LF-ended line per record, in order, each with the record's own number.
    const QByteArray expected = toGbk(u("01☆2026/12/13 9:05:07☆抽数字     ☆默认项目        ☆7\r\n"
                                        "02☆2026/12/13 9:05:07☆抽数字     ☆默认项目        ☆12\r\n"
                                        "03☆2026/12/13 9:05:07☆抽数字     ☆默认项目        ☆60\r\n"));
    EXPECT_EQ(folder.readBytes(u("历史记录/2026_12_13_09时05分07秒.txt")), expected);
    EXPECT_TRUE(expected.contains("\xa1\xee")); // ☆ in GBK
}

TEST_F(HistoryTest, NoRecordsNoFileButTheFolderExists)
{
    RunRecords records;
    // No records gives an empty path and no file, but the folder is still created.
    EXPECT_TRUE(WriteHistoryFile(records).isEmpty());
    EXPECT_TRUE(QFileInfo(folder.file(u("历史记录"))).isDir());
    EXPECT_TRUE(historyFiles().isEmpty());
}

TEST_F(HistoryTest, SameSecondNeverReplacesAnEarlierFile)
{
    RunRecords first = {record(1, "抽数字", "p", "1")};
    RunRecords second = {record(2, "抽数字", "p", "2")};
    RunRecords third = {record(3, "抽数字", "p", "3")};
    EXPECT_TRUE(WriteHistoryFile(first).endsWith(u("07秒.txt")));
    // A second file in the same second gets the suffix _2.
    EXPECT_TRUE(WriteHistoryFile(second).endsWith(u("07秒_2.txt")));
    // Another window wrote the next name meanwhile, through a link: neither it nor its target is touched.
    QTemporaryDir elsewhere;
    // The link points to a path that does not exist yet; writing through it would create that
    // target.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u("target")), folder.file(u("历史记录/2026_12_13_09时05分07秒_3.txt"))));
    // The link counts as a taken name, so the next free name is _4.
    EXPECT_TRUE(WriteHistoryFile(third).endsWith(u("07秒_4.txt")));
    // The target was never created, so nothing was written through the link.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(u("target"))));
    EXPECT_TRUE(QFileInfo(folder.file(u("历史记录/2026_12_13_09时05分07秒_3.txt"))).isSymLink());
    ASSERT_EQ(historyFiles(), (QStringList{u("2026_12_13_09时05分07秒.txt"), u("2026_12_13_09时05分07秒_2.txt"),
                                           u("2026_12_13_09时05分07秒_4.txt")}));
    EXPECT_TRUE(folder.readBytes(u("历史记录/2026_12_13_09时05分07秒.txt")).startsWith("01"));
    EXPECT_TRUE(folder.readBytes(u("历史记录/2026_12_13_09时05分07秒_2.txt")).startsWith("02"));
    EXPECT_TRUE(folder.readBytes(u("历史记录/2026_12_13_09时05分07秒_4.txt")).startsWith("03"));
    // Advanced records are named the same way.
    EXPECT_TRUE(WriteAdvancedRecord(u("a")).endsWith(u("07秒.aqr")));
    EXPECT_TRUE(WriteAdvancedRecord(u("b")).endsWith(u("07秒_2.aqr")));
}

TEST_F(HistoryTest, RareNameSurvivesAHistoryFile)
{
    RunRecords records = {record(1, "抽文本(名字)", "名单", "刘䶮")};
    const QString path = WriteHistoryFile(records);
    const QByteArray bytes = folder.readBytes(u("历史记录/") + QFileInfo(path).fileName());
    // No character was replaced when the file was written as GBK.
    EXPECT_FALSE(bytes.contains('?'));
    // The file holds one line, so parsing the whole read text gives the single record.
    const std::optional<DrawResult> back = ParseHistoryLine(ReadTextFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Item, u("刘䶮"));
}

TEST_F(HistoryTest, UnwritableHistoryIsReportedAndOfferedElsewhere)
{
    // A plain file takes the folder's name, so the folder cannot be created.
    folder.writeBytes(u("历史记录"), "a file where the folder should be");
    RunRecords records = {record(1, "抽数字", "p", "1"), record(2, "抽数字", "p", "2")};
    QString error;
    EXPECT_TRUE(WriteHistoryFile(records, &error).isEmpty());
    EXPECT_TRUE(error.contains(u("历史记录"))) << error.toStdString();
    EXPECT_TRUE(error.contains(u("未能保存"))) << error.toStdString();

    // Declined: the records stay in memory for the next flush.
    MessageBox::setNextAnswer(MsgAnswer::No);
    // FlushHistory fails to write, asks whether to save elsewhere, and on No returns false.
    EXPECT_FALSE(RecordQuestions::FlushHistory(records));
    EXPECT_EQ(records.size(), 2);
    ASSERT_EQ(MessageBox::history().size(), 1);
    EXPECT_TRUE(MessageBox::history()[0].contains(u("历史记录")));
    // The question states how many records are unsaved.
    EXPECT_TRUE(MessageBox::history()[0].contains(u("2条抽取记录还没有保存")));

    // Accepted: saved where the user chose, with the same lines.
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(u("记录.txt"));
    MessageBox::setNextAnswer(MsgAnswer::Yes);
    // The next save dialog is set to return this path.
    FileDialog::setNextFileName(chosen);
    EXPECT_TRUE(RecordQuestions::FlushHistory(records));
    EXPECT_TRUE(records.isEmpty());
    // Two records give two lines.
    EXPECT_EQ(SplitCrLf(ReadTextFile(chosen)).size(), 2);
    EXPECT_TRUE(ReadTextFile(chosen).startsWith(u("01☆")));
}

TEST_F(HistoryTest, UnwritableFolderKeepsTheRecords)
{
    folder.writeBytes(u("历史记录"), "a file where the folder should be");
    RunRecords records = {record(1, "抽数字", "p", "1")};
    // A failed write keeps the records so a later flush can try again.
    EXPECT_TRUE(WriteHistoryFile(records).isEmpty());
    EXPECT_EQ(records.size(), 1);
}

TEST_F(HistoryTest, ClearHistoryAsksAndKeepsOnCancelOrNo)
{
    folder.writeBytes(u("历史记录/old.txt"), "x");
    RunRecords records = {record(1, "抽数字", "p", "1")};

    // Cancel at the first question stops the clearing: no file is removed and the records are
    // kept.
    MessageBox::setNextAnswer(MsgAnswer::Cancel);
    EXPECT_TRUE(RecordQuestions::ClearHistory(true, records).cancelled);
    EXPECT_EQ(historyFiles().size(), 1);
    EXPECT_EQ(records.size(), 1);

    // Two answers are queued: Ok to delete the files, then No to clearing the records held in
    // memory.
    MessageBox::setNextAnswer(MsgAnswer::Ok);
    MessageBox::setNextAnswer(MsgAnswer::No);
    EXPECT_TRUE(RecordQuestions::ClearHistory(true, records).cleared());
    EXPECT_TRUE(historyFiles().isEmpty());
    EXPECT_EQ(records.size(), 1);
    // The deletion question appears twice, once for the cancelled call and once for the confirmed
    // one; the memory question comes only after deletion went ahead.
    EXPECT_EQ(MessageBox::history(),
              (QStringList{u("即将删掉所有抽取历史记录，并且不能恢复。确定吗？"),
                           u("即将删掉所有抽取历史记录，并且不能恢复。确定吗？"),
                           u("要清除本次运行后,所有未保存的抽取记录吗?(在内存里的)")}));

    MessageBox::setNextAnswer(MsgAnswer::Ok);
    // Yes to the second question also empties the records in memory.
    MessageBox::setNextAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(RecordQuestions::ClearHistory(true, records).cleared());
    EXPECT_TRUE(records.isEmpty());
}

TEST_F(HistoryTest, ClearWithoutAskingRemovesReadOnlyEntriesAndRecords)
{
    folder.writeBytes(u("历史记录/a.txt"), "a");
    folder.writeBytes(u("历史记录/sub/b.txt"), "b");
    // A read-only file and a read-only subfolder must still be removed.
    QFile::setPermissions(folder.file(u("历史记录/a.txt")), QFile::ReadOwner);
    QFile::setPermissions(folder.file(u("历史记录/sub")), QFile::ReadOwner | QFile::ExeOwner);
    RunRecords records = {record(1, "抽数字", "p", "1")};
    // false means clear without asking, so no message box appears.
    EXPECT_TRUE(RecordQuestions::ClearHistory(false, records).cleared());
    EXPECT_TRUE(MessageBox::history().isEmpty());
    EXPECT_TRUE(records.isEmpty());
    // The folder itself stays; only its contents go.
    EXPECT_TRUE(QFileInfo(folder.file(u("历史记录"))).isDir());
    EXPECT_EQ(QDir(folder.file(u("历史记录"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

TEST_F(HistoryTest, AdvancedRecordsWriteListViewAndClear)
{
    EXPECT_TRUE(ListAdvancedRecords().isEmpty()); // no folder yet
    const QString path = WriteAdvancedRecord(u("01☆2026/12/13 9:05:07☆张三\r\n02☆2026/12/13 9:05:07☆李四"));
    EXPECT_EQ(QFileInfo(path).fileName(), u("2026_12_13_09时05分07秒.aqr"));
    // The record text gets a final CR LF and is stored as GBK.
    EXPECT_EQ(folder.readBytes(u("aqr/2026_12_13_09时05分07秒.aqr")),
              toGbk(u("01☆2026/12/13 9:05:07☆张三\r\n02☆2026/12/13 9:05:07☆李四\r\n")));

    folder.writeBytes(u("aqr/2026_01_01_00时00分00秒.aqr"), "older");
    folder.writeBytes(u("aqr/notes.txt"), "foreign");
    folder.writeBytes(u("aqr/x.aqr.aqr"), "twice");
    QDir().mkpath(folder.file(u("aqr/a folder.aqr"))); // not a file: not listed
    // Files are listed sorted by name and folders are left out. A name loses its .aqr ending, and
    // x.aqr.aqr shows as x, while other files keep their full names.
    EXPECT_EQ(ListAdvancedRecords(), (QStringList{u("2026_01_01_00时00分00秒"), u("2026_12_13_09时05分07秒"),
                                                  u("notes.txt"), u("x")}));

    // Copies the record to a .txt file with the same bytes and returns the copy's path.
    const QString copy = PrepareAdvancedRecordView(u("2026_12_13_09时05分07秒"));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.endsWith(u("2026_12_13_09时05分07秒.txt")));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), folder.readBytes(u("aqr/2026_12_13_09时05分07秒.aqr")));
    // A foreign file fails the existence test of its .aqr name.
    EXPECT_TRUE(PrepareAdvancedRecordView(u("notes.txt")).isEmpty());
    // An empty name gives no copy.
    EXPECT_TRUE(PrepareAdvancedRecordView(QString()).isEmpty());

    MessageBox::setNextAnswer(MsgAnswer::Cancel);
    EXPECT_TRUE(RecordQuestions::ClearAdvancedRecords(true).cancelled);
    // Cancel leaves all four listed entries.
    EXPECT_EQ(ListAdvancedRecords().size(), 4);
    MessageBox::setNextAnswer(MsgAnswer::Ok);
    EXPECT_TRUE(RecordQuestions::ClearAdvancedRecords(true).cleared());
    EXPECT_TRUE(ListAdvancedRecords().isEmpty());
    // Only the contents are removed; the aqr folder stays.
    EXPECT_TRUE(QFileInfo(folder.file(u("aqr"))).isDir());
}

TEST_F(HistoryTest, StartupCheckCountsNamesOnly)
{
    const QString history = folder.file(u("历史记录"));
    QDir().mkpath(history);
    // 19999 entries are one below the count at which the startup check asks.
    for (int i = 0; i < 19999; ++i) {
        QFile f(history + QStringLiteral("/%1.txt").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Unreadable entries count like any other.
    QFile::setPermissions(history + QStringLiteral("/0.txt"), {});
    EXPECT_EQ(CountFolderEntries(history), 19999);
    // Below the limit no question is shown and the result is false.
    EXPECT_FALSE(RecordQuestions::CheckRecordFolders());
    EXPECT_TRUE(MessageBox::history().isEmpty());

    // A subfolder counts as an entry and brings the count to 20000, which triggers the question.
    QDir().mkpath(history + QStringLiteral("/sub"));
    EXPECT_EQ(CountFolderEntries(history), 20000);
    MessageBox::setNextAnswer(MsgAnswer::Cancel);
    // Cancel declines, so all entries stay.
    EXPECT_FALSE(RecordQuestions::CheckRecordFolders());
    EXPECT_EQ(MessageBox::history(),
              QStringList{u("抽取历史记录中的文件数已达到20000个，现在要清除这些记录吗？建议清除以方便管理！")});
    EXPECT_EQ(CountFolderEntries(history), 20000);

    // OK, then OK to the question of ClearHistory itself.
    MessageBox::setNextAnswer(MsgAnswer::Ok);
    MessageBox::setNextAnswer(MsgAnswer::Ok);
    RecordQuestions::CheckRecordFolders();
    EXPECT_EQ(CountFolderEntries(history), 0);
    // A missing folder counts as zero.
    EXPECT_EQ(CountFolderEntries(folder.file(u("missing"))), 0);
}

TEST(ProjectInfoFile, LinesByPosition)
{
    TempProgramFolder folder;
    struct Case
    {
        const char* file;
        const char* title;
        const char* time;
        const char* place;
    };
    // Lines are taken by position: the first is the title, the second the time, the third the
    // place. An empty first line gives an empty title, and missing lines give empty fields.
    const QList<Case> cases = {
        {"期末评审\r\n2026年12月13日\r\n三楼会议室\r\n", "期末评审", "2026年12月13日", "三楼会议室"},
        {"期末评审\r\n2026年12月13日", "期末评审", "2026年12月13日", ""},
        {"\r\n2026\r\n会议室", "", "2026", "会议室"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        folder.writeGbk(u("XiangMu.dat"), u(c.file));
        const ProjectInfo info = LoadProjectInfo();
        EXPECT_EQ(info.ProjectTitle, u(c.title)) << c.file;
        EXPECT_EQ(info.ReviewTime, u(c.time)) << c.file;
        EXPECT_EQ(info.ReviewPlace, u(c.place)) << c.file;
    }
    QFile::remove(folder.file(u("XiangMu.dat")));
    // With no file, every field is empty.
    EXPECT_TRUE(LoadProjectInfo().ProjectTitle.isEmpty());

    ASSERT_TRUE(SaveProjectInfo({u("标题"), u("时间\r\n第二行"), u("地点")}));
    // A line break inside a field becomes a space, so the file keeps three lines, each ended by CR
    // LF.
    EXPECT_EQ(folder.readBytes(u("XiangMu.dat")), toGbk(u("标题\r\n时间 第二行\r\n地点\r\n")));
    EXPECT_EQ(LoadProjectInfo().ReviewTime, u("时间 第二行"));
}

TEST_F(HistoryTest, ClearingALinkedFolderKeepsTheLinkTarget)
{
    QTemporaryDir elsewhere;
    QFile keep(elsewhere.filePath(u("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The history folder is replaced by a link to another folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.file(u("历史记录"))));
    RunRecords none;
    EXPECT_TRUE(RecordQuestions::ClearHistory(false, none).cleared());
    // Clearing removes the link but not the files it points to, and puts a real folder in its
    // place.
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(u("keep.txt"))));
    EXPECT_TRUE(QFileInfo(folder.file(u("历史记录"))).isDir());
    EXPECT_FALSE(QFileInfo(folder.file(u("历史记录"))).isSymLink());
}

TEST_F(HistoryTest, FailedRemovalIsReportedNotClaimed)
{
    SmallDiskProgramFolder disk(64);
    // The test is skipped where the small disk cannot be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    disk.writeBytes(u("历史记录/old.txt"), "x");
    disk.writeBytes(u("aqr/old.aqr"), "x");
    // The whole disk becomes read-only, so every removal fails.
    ASSERT_TRUE(disk.makeReadOnly());
    RunRecords records = {record(1, "抽数字", "p", "1")};

    const ClearResult history = RecordQuestions::ClearHistory(false, records);
    EXPECT_FALSE(history.cleared());
    // The file that could not be removed is listed by its full path and named in the message.
    EXPECT_EQ(history.failures.files, QStringList{disk.file(u("历史记录/old.txt"))});
    EXPECT_TRUE(history.message().contains(u("old.txt"))) << history.message().toStdString();

    const ClearResult advanced = RecordQuestions::ClearAdvancedRecords(false);
    EXPECT_FALSE(advanced.cleared());
    EXPECT_EQ(advanced.failures.files, QStringList{disk.file(u("aqr/old.aqr"))});
    // A record that could not be removed stays listed.
    EXPECT_EQ(ListAdvancedRecords(), QStringList{u("old")});
}
