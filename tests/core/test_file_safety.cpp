// What the program's writers do when the disk is full, when a save was cut short, and where the scratch
// folder lives.
#include "TestSupport.h"
#include "core/Clock.h"
#include "core/ui/Dialogs.h"
#include "core/DrawRecords.h"
#include "core/Gbk.h"
#include "core/History.h"
#include "core/LockFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProjectInfo.h"
#include "core/ProjectStore.h"
#include "core/Rtf.h"
#include "core/TextFiles.h"
#include "core/WindowSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Fixed instant that SetUp installs as the clock source, so names and timestamps built from the
// clock are the same on every run. The full-disk test also uses it as the record time.
const QDateTime Moment(QDate(2026, 12, 13), QTime(9, 5, 7));

// One file the program writes: its name below the program folder and how the program writes it with
// a given generation of content (the first generation fits the disk, a later one needs new space).
struct Writer
{
    // File name relative to the program folder. It is used both to read the bytes back through the
    // small disk and to check that the error message names the file.
    const char* file;
    // Returns true on success and fills *error on failure. Generation 1 is written while the disk
    // still has room, and generation 2 after it has been filled.
    std::function<bool(int generation, QString* error)> write;
};

// Builds one writer for each of the seven file kinds the program keeps in its folder. Each
// writer's content grows with the generation, so a rewrite needs more space than the first write
// used.
QList<Writer> coreWriters()
{
    // Text of 200 × generation copies of one CJK character: 200 characters for generation 1 and
    // 400 for generation 2.
    auto bigText = [](int generation) { return QString(200 * generation, u'名'); };
    return {
        {"Setting.lu",
         [=](int g, QString* e) {
             // Last field is the generation digit repeated 100 × g times: "1" × 100 for g = 1,
             // then "2" × 200 for g = 2.
             return ProjectStore::write(ProjectStore::filePath(),
                                        {{u("项目"), 1, 45, 1, QString::number(g).repeated(100 * g)}}, e);
         }},
        {"SettingA.lu",
         [=](int g, QString* e) {
             WindowSettings w;
             w.sourceFile = bigText(g);
             return WindowSettingsFile::write(WindowSettingsFile::filePath(), w, e);
         }},
        {"pingbi.dat",
         [=](int g, QString* e) { return Rtf::save(ProgramPath(u"pingbi.dat"), Rtf::fromPlainText(bigText(g)), e); }},
        {"zmkm.dat",
         [=](int g, QString* e) {
             // The hash is always the same size: what grows here is only the first write.
             LockPassword password = LockPassword::fromFileText(QString(g == 1 ? 0 : 10, u'p'));
             return LockFiles::writePassword(LockFiles::passwordPath(), password, e);
         }},
        {"LockState.dat",
         [=](int g, QString* e) { return LockFiles::writeLockState(LockFiles::lockStatePath(), g == 1 ? 0 : 1, e); }},
        {"XiangMu.dat",
         [=](int g, QString* e) {
             // This file is reached through SaveProjectInfo, not through an explicit path. Only
             // the first field grows with the generation.
             return SaveProjectInfo({bigText(g), u("时间"), u("地点")}, e);
         }},
        {"名单.txt", [=](int g, QString* e) { return SaveTextFile(bigText(g), ProgramPath(u"名单.txt"), e); }},
    };
}

// Pins the clock for every test and restores it in TearDown, so a fixed time never leaks into
// other suites.
class FileSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setSource([] { return Moment; });
    }
    void TearDown() override { Clock::reset(); }
};

} // namespace

TEST_F(FileSafetyTest, FullDiskKeepsEveryOldFileAndNamesTheFile)
{
    // The size argument bounds the disk that backs the program folder. When it cannot be mounted,
    // the test is skipped instead of failing.
    SmallDiskProgramFolder disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    CreateDataFolders();
    const QList<Writer> writers = coreWriters();
    // Bytes of each file after the successful generation-1 write, kept to prove that a failed
    // rewrite leaves them untouched.
    QMap<QString, QByteArray> before;
    for (const Writer& w : writers) {
        QString error;
        ASSERT_TRUE(w.write(1, &error)) << w.file << " " << error.toStdString();
        before[QString::fromUtf8(w.file)] = disk.readBytes(QString::fromUtf8(w.file));
    }
    // After fill, any write that needs new space is expected to fail. The file list snapshot taken
    // next is the baseline for the final check.
    disk.fill();
    const QStringList filesBefore = disk.allFiles();

    for (const Writer& w : writers) {
        const QString name = QString::fromUtf8(w.file);
        QString error;
        // Each generation-2 rewrite must report failure, keep the old bytes and produce an error
        // that contains both the file name and 磁盘.
        EXPECT_FALSE(w.write(2, &error)) << w.file;
        EXPECT_EQ(disk.readBytes(name), before[name]) << w.file << ": the old file must stay";
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        EXPECT_TRUE(error.contains(u("磁盘"))) << error.toStdString();
    }

    // A history file and an advanced record: no file at all, the records kept, the failure named.
    RunRecords records = {DrawRecords::make(1, Moment, u("抽数字"), u("p"), QString(3000, u'x'))};
    // Both writers signal failure by returning an empty path. The in-memory records must survive
    // it, so records still holds its one entry.
    QString error;
    EXPECT_TRUE(WriteHistoryFile(records, &error).isEmpty());
    EXPECT_EQ(records.size(), 1);
    EXPECT_TRUE(error.contains(u("历史记录"))) << error.toStdString();
    EXPECT_TRUE(WriteAdvancedRecord(QString(3000, u'x'), &error).isEmpty());
    EXPECT_TRUE(error.contains(u("aqr"))) << error.toStdString();

    // Lists are joined into std::string so a mismatch prints both lists readably. Any temporary or
    // partial file left behind would show up as an extra name.
    EXPECT_EQ(disk.allFiles().join(u' ').toStdString(), filesBefore.join(u' ').toStdString())
        << "no temporary or half-written file is left";
}

TEST_F(FileSafetyTest, LeftoversOfCutShortSavesAreRemovedAtStartUp)
{
    TempProgramFolder dir;
    // Leftovers are a known program file name plus a dot and six letters or digits, the probe
    // name, or a record under aqr with such a suffix. The listed kept names differ in suffix
    // length, characters, base name or folder.
    const QStringList leftovers = {u("Setting.lu.aB3xY9"), u("pingbi.dat.000000"), u("GeneralSet.dat.Zz9Zz9"),
                                   u(".sortilo-probe-Ab12Cd"), u("aqr/2026_12_13_09时05分07秒.aqr.QwErTy")};
    // Names that only look alike, user files and anything reached through a link stay.
    const QStringList kept = {
        u("Setting.lu"),      u("Setting.lu.abc"), u("Setting.lu.abcdefg"), u("Setting.lu.ab-dEf"),
        u("名单.txt.aB3xY9"), u("Setting.lu.bak"), u("aqr/x.txt.QwErTy"),   u("文本[姓名]文件/Setting.lu.aB3xY9")};
    for (const QString& name : leftovers + kept)
        dir.writeBytes(name, "x");
    // A link whose name matches the leftover pattern points at a file outside the folder. Neither
    // the link nor its target may be removed.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u("victim"));
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, dir.file(u("SettingA.lu.LiNk01"))));
    // A directory whose name matches the pattern must also stay a directory.
    QDir().mkpath(dir.file(u("SoundSet.dat.Folder")));

    // Returns absolute paths of what it deleted. Both lists are sorted because the test does not
    // rely on removal order.
    QStringList removed = RemoveTemporaryLeftovers();
    removed.sort();
    QStringList expected;
    for (const QString& name : leftovers)
        expected << dir.file(name);
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.file(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(dir.file(u("SettingA.lu.LiNk01"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(dir.file(u("SoundSet.dat.Folder"))).isDir());
}

TEST_F(FileSafetyTest, ScratchFolderIsPrivateToThisRun)
{
    TempProgramFolder dir;
    // Another user's folder of the old fixed name, with a link in it, is never used.
    QDir().mkpath(QDir::tempPath() + u("/dwltem"));
    const QString scratch = ScratchFolder();
    ASSERT_FALSE(scratch.isEmpty());
    // Repeated calls return the same path within one run.
    EXPECT_EQ(ScratchFolder(), scratch);
    EXPECT_TRUE(scratch.endsWith(u'/'));
    EXPECT_NE(QDir(scratch).canonicalPath(), QDir(QDir::tempPath() + u("/dwltem")).canonicalPath());
    EXPECT_FALSE(scratch.startsWith(dir.path()));
    struct stat st;
    // lstat, not stat, so a symlink standing at the scratch path would fail the directory check.
    // The folder must also be mode 0700 and owned by the effective user.
    ASSERT_EQ(::lstat(QFile::encodeName(scratch).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    // A GBK-encoded record with a CRLF ending. The view copy must land directly in the scratch
    // folder and read back as the single character, with no line break in the compared text.
    dir.writeBytes(u("aqr/rec.aqr"), toGbk(u("䶮")) + "\r\n");
    const QString copy = PrepareAdvancedRecordView(u("rec"));
    EXPECT_EQ(QFileInfo(copy).absolutePath() + u'/', scratch);
    EXPECT_EQ(ReadTextFile(copy), u("䶮"));
}

TEST_F(FileSafetyTest, WritableProgramFolder)
{
    TempProgramFolder dir;
    // A successful check must leave the folder empty, hidden entries included, so the probe file
    // is deleted again.
    EXPECT_TRUE(IsFolderWritable(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "the probe is removed again";
    // A missing path and a regular file both count as not writable.
    EXPECT_FALSE(IsFolderWritable(dir.file(u("missing"))));
    dir.writeBytes(u("file"), "x");
    EXPECT_FALSE(IsFolderWritable(dir.file(u("file"))));
    EXPECT_TRUE(ProgramFolderNotWritableText().contains(QDir::toNativeSeparators(dir.path())));

    SmallDiskProgramFolder disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    EXPECT_TRUE(IsFolderWritable(ProgramFolder()));
    ASSERT_TRUE(disk.makeReadOnly());
    // Turning the small disk read-only changes the answer for the same folder.
    EXPECT_FALSE(IsFolderWritable(ProgramFolder()));
}

TEST_F(FileSafetyTest, NewFileNeverReplacesOrFollowsAnExistingName)
{
    TempProgramFolder dir;
    dir.writeBytes(u("a.txt"), "old");
    // An existing name gives Exists and keeps "old". A dangling link also gives Exists, and its
    // target is not created through it.
    EXPECT_EQ(WriteNewFile(dir.file(u("a.txt")), "new"), NewFileResult::Exists);
    EXPECT_EQ(dir.readBytes(u("a.txt")), QByteArray("old"));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u("target")), dir.file(u("link.txt"))));
    EXPECT_EQ(WriteNewFile(dir.file(u("link.txt")), "new"), NewFileResult::Exists);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(u("target"))));
    QString error;
    // A missing parent folder gives Failed, with an error that names the file.
    EXPECT_EQ(WriteNewFile(dir.file(u("no/such/b.txt")), "x", &error), NewFileResult::Failed);
    EXPECT_TRUE(error.contains(u("b.txt")));
    EXPECT_EQ(WriteNewFile(dir.file(u("b.txt")), "new"), NewFileResult::Written);
    EXPECT_EQ(dir.readBytes(u("b.txt")), QByteArray("new"));
}
