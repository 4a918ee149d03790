/*
 * Tests the reading and writing of the general options file: the key list and initial values, an
 * exact byte round trip in GBK, lenient parsing that keeps what it can and reports the rest, other
 * encodings and line ends, and failed saves. The tests that use the disk work in a
 * TempProgramFolder or SmallDiskProgramFolder, and GeneralOptionsPath() resolves into that folder,
 * since a GeneralSet.dat written there is the one a load finds. Reports wraps LoadGeneralOptions
 * and SaveGeneralOptions and keeps each non-empty Prompt they fill. A test can then check how many
 * message boxes would have appeared and what they said.
 */
#include "OptionsFiles.h"
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "settings/GeneralOptions.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Every line, the last included, ends in CRLF, so {"A=1", "B=2"} becomes the GBK bytes of
// "A=1\r\nB=2\r\n". This is the layout the round trip expects the writer to produce.
QByteArray gbkLines(const QStringList& lines) { return toGbk(lines.join(QLatin1String("\r\n")) + u("\r\n")); }

// A file as our writer makes it, every key away from its initial value, with a negative position, a
// key-value separator as the replacement character and a whole number of hours.
const QStringList FullFile = OptionsFiles::withLine(
    OptionsFiles::withLine(OptionsFiles::withLine(OptionsFiles::full(), u("RandomFlashing_Wei_4"), u("-7")),
                           u("RandomFlashing_MyChar"), u("=")),
    u("MaxTime_PublicDaoJiShi_Second"), u("36000"));

// One collected report: the message text and its box title.
struct Captured
{
    QString text;
    QString title;
};

// What the loads and saves of a test reported, titles included, in order: they show nothing themselves.
struct Reports
{
    QList<Captured> shown;
    // Each call gets a fresh Prompt, so one load can add at most one entry to shown. The loader's
    // own result is returned unchanged.
    bool load(GeneralOptions& options, const QString& path)
    {
        Prompt report;
        const bool ok = LoadGeneralOptions(options, path, &report);
        keep(report);
        return ok;
    }
    // With no path given, this saves to the program folder's options file.
    bool save(const GeneralOptions& options, const QString& path = GeneralOptionsPath())
    {
        Prompt report;
        const bool ok = SaveGeneralOptions(options, path, &report);
        keep(report);
        return ok;
    }
    void keep(const Prompt& report)
    {
        // An empty Prompt means no box would be shown, so an empty shown list stands for a silent
        // run.
        if (!report.isEmpty())
            shown.append({report.text, report.title});
    }
};

} // namespace

TEST(GeneralOptionsKeys, AllKeysInFileOrderStartOffZeroOrEmpty)
{
    // The comparison fixes both the set of keys and their order. The writer emits keys in this
    // order, which the startsWith and endsWith checks below depend on.
    EXPECT_EQ(GeneralOptionKeys(),
              (QStringList{u("RandomWaitingList"), u("RandomFlashing"), u("RandomFlashingStyle"),
                           u("RandomFlashing_Wei_1"), u("RandomFlashing_Wei_2"), u("RandomFlashing_Wei_3"),
                           u("RandomFlashing_Wei_4"), u("RandomFlashing_CharStyle"), u("RandomFlashing_MyChar"),
                           u("DeleteHistoryWhenExit"), u("AutoSetFontSize"), u("ShowAnswerFrameAfterDone_ChouTi"),
                           u("TiMuStyle_ChouTi"), u("AlltheTimeBringMeToTop"), u("DefaultReadPic"),
                           u("AutoClickOKAfterStart"), u("AutoClickOKAfterStart_Time"),
                           u("SetDifferentFolderForPics"), u("FullScreenPic_Path"), u("FullScreenPic_LeftBL"),
                           u("FullScreenPic_TopBL"), u("FullScreenPic_WidthBL"), u("FullScreenPic_HeightBL"),
                           u("FullScreenPic_Use"), u("FullScreenShowHaoXuanList"), u("ChouTiShouDongStartTime"),
                           u("ReadafterChou_NotTiMu"), u("ReadafterChou_TiMu"), u("ReadafterChou_TiMu_Style"),
                           u("MaxTime_PublicDaoJiShi_Second"), u("TTS_CnVoice"), u("TTS_EnVoice"),
                           u("TTS_Speed")}));
    const GeneralOptions o;
    EXPECT_FALSE(o.RandomFlashing);
    EXPECT_EQ(o.RandomFlashingStyle, 0);
    EXPECT_EQ(o.MaxTime_PublicDaoJiShi_Second, 0);
    EXPECT_EQ(o.FullScreenPic_WidthBL, 0.0);
    EXPECT_TRUE(o.TTS_CnVoice.isEmpty());
    // Each boolean key at its initial value is written as "=False", and there are 14 such lines.
    EXPECT_EQ(GeneralOptionsText(o).count(QLatin1String("=False")), 14);
    EXPECT_TRUE(GeneralOptionsText(o).startsWith(u("RandomWaitingList=False\r\nRandomFlashing=False\r\n"
                                                   "RandomFlashingStyle=0\r\n")));
    // Empty texts are written as "Key=" with nothing after it. The text from GeneralOptionsText
    // has no line break after the last key.
    EXPECT_TRUE(GeneralOptionsText(o).endsWith(u("TTS_EnVoice=\r\nTTS_Speed=0")));
}

TEST(GeneralOptionsFile, RoundTripsByteForByte)
{
    TempProgramFolder folder;
    Reports reports;
    const QByteArray original = gbkLines(FullFile);
    folder.writeBytes(u("GeneralSet.dat"), original);

    GeneralOptions o;
    // The load reads the file just written into the temporary folder, which shows that
    // GeneralOptionsPath() points there.
    ASSERT_TRUE(reports.load(o, GeneralOptionsPath()));
    EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.value(0).text.toStdString();
    EXPECT_EQ(o.RandomFlashing_MyChar, u("="));
    EXPECT_EQ(o.FullScreenPic_Path, u("/home/老师/图片/a=b.jpg"));
    EXPECT_EQ(o.FullScreenPic_LeftBL, 0.25);
    EXPECT_EQ(o.TTS_Speed, -5);
    EXPECT_EQ(o.MaxTime_PublicDaoJiShi_Second, 36000);

    // Removing the file first means the comparison below checks a file written from scratch.
    // Nothing of the old bytes can survive into it.
    QFile::remove(GeneralOptionsPath());
    ASSERT_TRUE(reports.save(o));
    EXPECT_EQ(folder.readBytes(u("GeneralSet.dat")), original);

    // The initial values survive the trip as well.
    ASSERT_TRUE(reports.save(GeneralOptions()));
    // Loading into a copy of o, whose values all differ from the initial ones, shows that every
    // key is read back. A key left unread would keep o's value and fail the equality.
    GeneralOptions back = o;
    ASSERT_TRUE(reports.load(back, GeneralOptionsPath()));
    EXPECT_EQ(back, GeneralOptions());
    EXPECT_TRUE(reports.shown.isEmpty());
}

TEST(GeneralOptionsFile, ReadsWhatItCanAndReportsTheRest)
{
    // One parse case: the lines, whether reading should reach the end, the exact problem texts in
    // order, and checks on the result.
    struct Case
    {
        const char* name;
        QStringList lines;
        bool complete;
        QStringList problems;
        std::function<void(const GeneralOptions&)> check;
    };
    // Every case starts from options that differ from the initial values.
    GeneralOptions previous;
    previous.RandomFlashing = true;
    previous.RandomFlashingStyle = 2;
    previous.TTS_Speed = 3;
    previous.MaxTime_PublicDaoJiShi_Second = 60;
    previous.TTS_CnVoice = u("旧");

    // Each problem is the whole offending line followed by 无法识别！. Matching keys is case-sensitive,
    // so "randomflashing" is unknown, and reading continues after an unknown line.
    const QList<Case> cases = {
        {"unknown keys are reported and skipped",
         {u("Foo=1"), u("randomflashing=False"), u("TTS_Speed=-2")},
         true,
         {u("Foo=1无法识别！"), u("randomflashing=False无法识别！")},
         [](const GeneralOptions& o) {
             // RandomFlashing keeps its previous true because the lower-case line was skipped.
             EXPECT_TRUE(o.RandomFlashing);
             EXPECT_EQ(o.TTS_Speed, -2);
         }},
        {"bad and out-of-range values keep the previous value",
         {u("RandomFlashing=yes"), u("RandomFlashingStyle=7"), u("TTS_Speed=abc"), u("TTS_Speed=6"),
          u("MaxTime_PublicDaoJiShi_Second=-1"), u("RandomFlashing_Wei_1=40000"), u("RandomFlashing=True "),
          u("TTS_CnVoice=新")},
         true,
         {u("RandomFlashing=yes无法识别！"), u("RandomFlashingStyle=7无法识别！"), u("TTS_Speed=abc无法识别！"),
          u("TTS_Speed=6无法识别！"), u("MaxTime_PublicDaoJiShi_Second=-1无法识别！"),
          u("RandomFlashing_Wei_1=40000无法识别！"), u("RandomFlashing=True 无法识别！")},
         [](const GeneralOptions& o) {
             // Booleans accept only exact True or False, so a trailing space is rejected. Numbers
             // outside their range keep the previous value: style 7, speed 6, seconds -1, and
             // 40000, which is above the 16-bit limit. Texts take any value.
             EXPECT_TRUE(o.RandomFlashing);
             EXPECT_EQ(o.RandomFlashingStyle, 2);
             EXPECT_EQ(o.TTS_Speed, 3);
             EXPECT_EQ(o.MaxTime_PublicDaoJiShi_Second, 60);
             EXPECT_EQ(o.RandomFlashing_Wei_1, 0);
             EXPECT_EQ(o.TTS_CnVoice, u("新"));
         }},
        {"numbers are the leading number rounded halves to even",
         {u("RandomFlashing_Wei_1=2.5"), u("RandomFlashing_Wei_2=3.5"), u("RandomFlashing_Wei_3=  4abc"),
          u("AutoClickOKAfterStart_Time=-0.5"), u("FullScreenPic_TopBL=.5x"), u("MaxTime_PublicDaoJiShi_Second=&H10")},
         true,
         {},
         [](const GeneralOptions& o) {
             // 2.5 becomes 2 and 3.5 becomes 4, rounding halves to even. Leading spaces and
             // trailing letters are ignored, -0.5 becomes 0, ".5x" gives 0.5, and "&H10" is read
             // as 16. None of these produce a problem.
             EXPECT_EQ(o.RandomFlashing_Wei_1, 2);
             EXPECT_EQ(o.RandomFlashing_Wei_2, 4);
             EXPECT_EQ(o.RandomFlashing_Wei_3, 4);
             EXPECT_EQ(o.AutoClickOKAfterStart_Time, 0);
             EXPECT_EQ(o.FullScreenPic_TopBL, 0.5);
             EXPECT_EQ(o.MaxTime_PublicDaoJiShi_Second, 16);
         }},
        {"an empty line stops reading there",
         {u("TTS_Speed=1"), u(""), u("RandomFlashing=False")},
         false,
         {u("第2行缺少“=”，从这一行起的设置没有读取。")},
         [](const GeneralOptions& o) {
             EXPECT_EQ(o.TTS_Speed, 1);
             EXPECT_TRUE(o.RandomFlashing);
         }},
        {"a known key without = stops reading there",
         {u("RandomFlashing"), u("TTS_Speed=1")},
         false,
         {u("第1行缺少“=”，从这一行起的设置没有读取。")},
         [](const GeneralOptions& o) { EXPECT_EQ(o.TTS_Speed, 3); }},
        {"leading empty lines are no lines",
         {u(""), u(""), u("TTS_Speed=1")},
         true,
         {},
         [](const GeneralOptions& o) { EXPECT_EQ(o.TTS_Speed, 1); }},
        {"any order, the last one wins",
         {u("TTS_Speed=1"), u("RandomFlashing=False"), u("TTS_Speed=-1")},
         true,
         {},
         [](const GeneralOptions& o) {
             EXPECT_EQ(o.TTS_Speed, -1);
             EXPECT_FALSE(o.RandomFlashing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneralOptions o = previous;
        QStringList problems;
        // The return value says whether reading went through to the last line. Problems are
        // appended in line order.
        EXPECT_EQ(ReadGeneralOptions(gbkLines(c.lines), o, &problems), c.complete);
        EXPECT_EQ(problems, c.problems);
        c.check(o);
    }
}

TEST(GeneralOptionsFile, OtherEncodingsAndLineEnds)
{
    GeneralOptions o;
    QStringList problems;
    // CR only.
    EXPECT_TRUE(ReadGeneralOptions("TTS_Speed=2\rRandomFlashing=True\r", o, &problems));
    EXPECT_EQ(o.TTS_Speed, 2);
    EXPECT_TRUE(o.RandomFlashing);
    // UTF-8, with and without BOM.
    EXPECT_TRUE(ReadGeneralOptions(u("TTS_CnVoice=普通话女声\r\n").toUtf8(), o, &problems));
    EXPECT_EQ(o.TTS_CnVoice, u("普通话女声"));
    // The three leading bytes are the UTF-8 byte order mark. The file is read as UTF-8 both with
    // it and without it.
    EXPECT_TRUE(ReadGeneralOptions("\xEF\xBB\xBF" + u("TTS_EnVoice=英语\n").toUtf8(), o, &problems));
    EXPECT_EQ(o.TTS_EnVoice, u("英语"));
    EXPECT_TRUE(problems.isEmpty());
    // Binary: whatever it reads, it ends.
    QByteArray binary;
    // Multiplying by 131, an odd number, and taking the result mod 256 runs through every byte
    // value in each block of 256. The test only requires that the read returns and reports at
    // least one problem.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 131) % 256);
    problems.clear();
    ReadGeneralOptions(binary, o, &problems);
    EXPECT_FALSE(problems.isEmpty());
}

TEST(GeneralOptionsFile, LoadShowsOneBoxAndMissingFileChangesNothing)
{
    TempProgramFolder folder;
    Reports reports;
    QList<Captured>& shown = reports.shown;
    GeneralOptions o;
    o.TTS_Speed = 4;
    // When no file exists, the load succeeds, keeps TTS_Speed at 4 and shows nothing.
    EXPECT_TRUE(reports.load(o, GeneralOptionsPath()));
    EXPECT_EQ(o.TTS_Speed, 4);
    EXPECT_TRUE(shown.isEmpty());

    QStringList many;
    for (int i = 0; i < 30; ++i)
        many.append(u("Unknown%1=x").arg(i));
    folder.writeBytes(u("GeneralSet.dat"), gbkLines(many));
    // Thirty unknown lines still give a single box. Its text lists the problems one per line from
    // the first and ends with the total count.
    EXPECT_TRUE(reports.load(o, GeneralOptionsPath()));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u("读取选项设置错误！"));
    EXPECT_TRUE(shown[0].text.startsWith(u("Unknown0=x无法识别！\nUnknown1=x无法识别！")));
    EXPECT_TRUE(shown[0].text.endsWith(u("……（共30处）")));
}

TEST(GeneralOptionsFile, FailedSaveLeavesTheFileAndSaysSo)
{
    TempProgramFolder folder;
    Reports reports;
    QList<Captured>& shown = reports.shown;
    const QString blocked = folder.file(u("sub/GeneralSet.dat"));
    // A directory in the file's place makes the write fail. The save then returns false, reports
    // once, and leaves the directory as it was.
    QDir().mkpath(blocked); // a folder where the file should be
    EXPECT_FALSE(reports.save(GeneralOptions(), blocked));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u("保存设置时遇到错误！"));
    EXPECT_FALSE(shown[0].text.isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());

    // Line breaks inside texts cannot break the file.
    GeneralOptions o;
    // "\r\n" counts as a single break, so each break becomes one space and the text reads back as
    // "a b c".
    o.TTS_CnVoice = u("a\r\nb\nc");
    ASSERT_TRUE(reports.save(o));
    GeneralOptions back;
    EXPECT_TRUE(reports.load(back, GeneralOptionsPath()));
    EXPECT_EQ(back.TTS_CnVoice, u("a b c"));
}

TEST(GeneralOptionsFile, OptionKeysOutOfRangeAreNotWritten)
{
    GeneralOptions o;
    // -1 and 2 are outside the ranges of their keys, so those lines are left out entirely.
    // ReadafterChou_TiMu_Style accepts 3 and is written.
    o.RandomFlashingStyle = -1;
    o.RandomFlashing_CharStyle = 2;
    o.ReadafterChou_TiMu_Style = 3;
    const QString text = GeneralOptionsText(o);
    EXPECT_FALSE(text.contains(u("RandomFlashingStyle=")));
    EXPECT_FALSE(text.contains(u("RandomFlashing_CharStyle=")));
    EXPECT_TRUE(text.contains(u("\r\nReadafterChou_TiMu_Style=3\r\n")));
}

TEST(GeneralOptionsFile, FullDiskKeepsTheOldFileAndNamesIt)
{
    SmallDiskProgramFolder disk(64);
    // Mounting a small disk may not be possible on every machine, so the test skips rather than
    // fails.
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    Reports reports;
    QList<Captured>& shown = reports.shown;
    GeneralOptions o;
    ASSERT_TRUE(reports.save(o));
    const QByteArray before = disk.readBytes(u("GeneralSet.dat"));
    ASSERT_FALSE(before.isEmpty());
    // After the disk is filled, the save must fail while the earlier file stays byte for byte as
    // it was. No other file may be left behind in the folder.
    disk.fill();
    o.TTS_Speed = 4;
    EXPECT_FALSE(reports.save(o));
    EXPECT_EQ(disk.readBytes(u("GeneralSet.dat")), before);
    EXPECT_EQ(disk.allFiles(), QStringList{u("GeneralSet.dat")});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u("保存设置时遇到错误！"));
    // The message names the file, and it mentions 磁盘 so the user can see that the disk is the
    // cause.
    EXPECT_TRUE(shown[0].text.contains(u("GeneralSet.dat"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains(u("磁盘"))) << shown[0].text.toStdString();
}
