// Where the data lives: beside the executable when that folder can be written, otherwise in the user's
// data folder, which starts with copies of the templates, the sounds and the help text.
#include "TestSupport.h"
#include "core/ProgramFolder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese entry names in this file can be joined to
// paths.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Makes the missing parent folders first. The ASSERT_TRUE only returns from this helper, so after
// a failed open the caller goes on and fails later on the content it expected.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// An unreadable or absent file reads as "<missing>", which differs from any expected content, so
// an emptied file and a missing one are told apart.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What a package installs: the programs, the seeded entries and nothing the user writes.
const QList<std::pair<const char*, QByteArray>> InstalledFiles = {
    {"sortilo", "\x7f"
                "ELF program"},
    {"操作说明.txt", "\xb2\xd9\xd7\xf7\xcb\xb5\xc3\xf7\r\n"}, // GBK bytes stay as they are
    {"模板/TiMu.xlsx", QByteArray("PK\x03\x04 workbook", 14)},
    {"模板/XingMing.txt", "\xd5\xc5\xc8\xfd\r\n\xc0\xee\xcb\xc4\r\n"},
    {"Sounds/OK.wav", "RIFF ok"},
    {"Sounds/Working.wav", "RIFF working"},
    {"Sounds/更多/鼓声.wav", "RIFF drum"},
};

// The folder must end with a slash, since each entry name is appended to it directly; writeFile
// makes subfolders such as the sound ones.
void install(const QString& folder)
{
    for (const auto& [name, bytes] : InstalledFiles)
        writeFile(folder + u(name), bytes);
}

// An install folder that the test's user cannot write: a read-only tmpfs for root (who writes through
// permissions), a folder without write permission for everybody else.
class ReadOnlyInstall
{
public:
    // Root writes through permission bits, so for root only a read-only mount keeps the folder
    // unwritable; if the small disk cannot be mounted, the reason is kept for the skip.
    ReadOnlyInstall()
    {
        if (::geteuid() == 0) {
            m_disk = std::make_unique<SmallDiskProgramFolder>(256);
            if (!m_disk->mounted()) {
                m_skipReason = m_disk->skipReason();
                return;
            }
            install(m_disk->path());
            m_ready = m_disk->makeReadOnly();
            SetProgramFolder({});
        } else {
            install(path());
            // Mode 0555 removes every write bit from the temporary folder while its entries can
            // still be read.
            m_ready = ::chmod(QFile::encodeName(m_dir.path()).constData(), 0555) == 0;
        }
        // Keeps a reason for every case that is not ready, so a GTEST_SKIP always says why.
        if (!m_ready && m_skipReason.isEmpty())
            m_skipReason = QStringLiteral("the install folder could not be made read-only");
    }
    // Gives the write bit back before the QTemporaryDir member is destroyed after this body runs,
    // since otherwise it could not remove the entries inside; the mounted disk is left to its own
    // destructor.
    ~ReadOnlyInstall()
    {
        if (!m_disk)
            ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }
    bool ready() const { return m_ready; }
    std::string skipReason() const { return m_skipReason.toStdString(); }
    // The temporary-folder form gets a trailing slash, which install needs and which matches the
    // folder form the tests compare against.
    QString path() const { return m_disk ? m_disk->path() : m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SmallDiskProgramFolder> m_disk;
    bool m_ready = false;
    QString m_skipReason;
};

} // namespace

TEST(ProgramFolderChoice, AWritableInstallFolderStaysTheProgramFolder)
{
    QTemporaryDir installDir, home;
    const QString installFolder = installDir.path() + u'/';
    const QString userFolder = home.path() + QStringLiteral("/.local/share/sortilo/");
    install(installFolder);
    EXPECT_EQ(ChooseProgramFolder(installDir.path(), userFolder), installFolder);
    EXPECT_FALSE(QFileInfo::exists(userFolder)) << "a portable folder leaves the home folder alone";
    // Four top-level entries are installed: the program, the help text, the template folder and
    // the sound folder; a fifth would be a leftover of the writing probe.
    EXPECT_EQ(QDir(installFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4)
        << "the writing probe leaves nothing behind";
}

TEST(ProgramFolderChoice, AReadOnlyInstallFolderMovesTheDataToTheUserFolder)
{
    ReadOnlyInstall installed;
    if (!installed.ready())
        GTEST_SKIP() << installed.skipReason();
    QTemporaryDir home;
    const QString userFolder = home.path() + QStringLiteral("/.local/share/sortilo/");
    // Only the read-only state differs from the first test; the user folder does not exist yet.
    const QString chosen = ChooseProgramFolder(installed.path(), userFolder);
    EXPECT_EQ(chosen, userFolder);
    EXPECT_TRUE(IsFolderWritable(chosen)) << "made with its missing parents";
}

// An installed copy is told by the package's marker, not by write permission: run by root, whose
// writes nothing stops, the data still go to the user folder and the program folder is not touched,
// not even by a writing probe.
TEST(ProgramFolderChoice, AnInstalledCopyNeverUsesItsOwnFolderEvenWhenWritable)
{
    QTemporaryDir installDir, home;
    const QString installFolder = installDir.path() + u'/';
    const QString userFolder = home.path() + QStringLiteral("/.local/share/sortilo/");
    install(installFolder);
    // The same files without the marker are a portable copy.
    EXPECT_FALSE(IsInstalledCopy(installFolder));
    QFile marker(installFolder + QString::fromUtf16(InstalledMarkerFile));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(IsFolderWritable(installFolder));
    // The folder's modification time changes when a file inside is made or removed, so an
    // unchanged time shows no probe ran.
    const QDateTime before = QFileInfo(installFolder).lastModified();
    QThread::msleep(30); // beyond the file system's clock step, so that a probe would show
    // The folder is given here without its trailing slash; both forms are recognised.
    EXPECT_TRUE(IsInstalledCopy(installDir.path()));
    EXPECT_EQ(ChooseProgramFolder(installDir.path(), userFolder), userFolder);
    EXPECT_TRUE(QFileInfo(userFolder).isDir());
    EXPECT_EQ(QFileInfo(installFolder).lastModified(), before) << "no probe file was made and removed";
    // The explanation names the install folder with the platform's own separators.
    EXPECT_TRUE(InstalledCopyText(installFolder).contains(QDir::toNativeSeparators(installFolder)));
}

TEST(ProgramFolderChoice, TheUserFolderFollowsXdgDataHome)
{
    // Both variables are saved and put back at the end so later tests see the environment they
    // started with.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/数据")));
    // XDG_DATA_HOME, when set, is used in place of HOME's .local/share, and the program's folder
    // name is appended with a trailing slash.
    EXPECT_EQ(UserDataFolder(), home.path() + QStringLiteral("/数据/sortilo/"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), home.path() + QStringLiteral("/.local/share/sortilo/"));
    qputenv("HOME", oldHome);
    // An empty saved value is treated as unset.
    if (oldXdg.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldXdg);
}

TEST(ProgramFolderSeeding, ANewUserFolderGetsExactCopiesOfTheSeededEntriesOnly)
{
    QTemporaryDir installDir, dataDir;
    install(installDir.path() + u'/');
    // A file beside the seeded ones but not among them, here a settings file, must not be copied.
    writeFile(installDir.path() + QStringLiteral("/Setting.lu"), "not a seeded file");
    // The original is made read-only to show that the copy does not take over its permissions.
    ASSERT_TRUE(QFile::setPermissions(installDir.path() + QStringLiteral("/模板/XingMing.txt"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // An empty list of failures means every seeded entry was copied.
    EXPECT_TRUE(SeedDataFolder(installDir.path(), dataDir.path()).isEmpty());

    for (const auto& [name, bytes] : InstalledFiles) {
        const QString copy = dataDir.path() + u'/' + u(name);
        if (u(name) == u"sortilo")
            EXPECT_FALSE(QFileInfo::exists(copy)) << "programs stay in the install folder";
        else
            EXPECT_EQ(readFile(copy), bytes) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(dataDir.path() + QStringLiteral("/Setting.lu")));
    EXPECT_TRUE(QFileInfo(dataDir.path() + QStringLiteral("/模板/XingMing.txt")).isWritable())
        << "the user's copy of a read-only original can be changed";
}

TEST(ProgramFolderSeeding, WhatTheUserHasIsNeverReplaced)
{
    QTemporaryDir installDir, dataDir;
    install(installDir.path() + u'/');
    const QString data = dataDir.path() + u'/';
    writeFile(data + QStringLiteral("操作说明.txt"), "my own notes");
    writeFile(data + QStringLiteral("Sounds/OK.wav"), "RIFF my applause");
    writeFile(data + QStringLiteral("模板/TiMu.xlsx"), "");
    // QFile::link makes Sounds/Working.wav a symbolic link to nowhere.wav, which does not exist,
    // so a copy that followed the link would create that target.
    ASSERT_TRUE(QFile::link(data + QStringLiteral("nowhere.wav"), data + QStringLiteral("Sounds/Working.wav")));

    EXPECT_TRUE(SeedDataFolder(installDir.path(), data).isEmpty());
    // Seeding runs at each start, so a second call shows that it only adds what is absent.
    EXPECT_TRUE(SeedDataFolder(installDir.path(), data).isEmpty()) << "a second start changes nothing";

    EXPECT_EQ(readFile(data + QStringLiteral("操作说明.txt")), "my own notes");
    EXPECT_EQ(readFile(data + QStringLiteral("Sounds/OK.wav")), "RIFF my applause");
    EXPECT_EQ(readFile(data + QStringLiteral("模板/TiMu.xlsx")), "") << "an emptied file is the user's choice";
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("Sounds/Working.wav")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("nowhere.wav"))) << "a link is not written through";
    // What is missing beside them is added.
    EXPECT_EQ(readFile(data + QStringLiteral("模板/XingMing.txt")), InstalledFiles[3].second);
    EXPECT_EQ(readFile(data + QStringLiteral("Sounds/更多/鼓声.wav")), "RIFF drum");
}

TEST(ProgramFolderSeeding, AFolderThatCannotBeMadeIsNamedAndTheRestIsCopied)
{
    QTemporaryDir installDir, dataDir;
    install(installDir.path() + u'/');
    const QString data = dataDir.path() + u'/';
    // A plain file takes the name of the Sounds folder, so the folder and everything under it
    // cannot be made.
    writeFile(data + QStringLiteral("Sounds"), "a file where the folder goes");

    const QStringList failures = SeedDataFolder(installDir.path(), data);
    // The three sound files under it yield one failure, for the folder, rather than one per file.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Sounds"))) << failures[0].toStdString();
    EXPECT_EQ(readFile(data + QStringLiteral("Sounds")), "a file where the folder goes");
    EXPECT_EQ(readFile(data + QStringLiteral("模板/XingMing.txt")), InstalledFiles[3].second);
    EXPECT_EQ(readFile(data + QStringLiteral("操作说明.txt")), InstalledFiles[1].second);
}

TEST(ProgramFolderSeeding, AnInstallFolderWithoutTheEntriesSeedsNothing)
{
    QTemporaryDir installDir, dataDir;
    EXPECT_TRUE(SeedDataFolder(installDir.path(), dataDir.path()).isEmpty());
    EXPECT_TRUE(QDir(dataDir.path()).isEmpty());
}

// The print template beside the program goes with the seeded entries; a user's own is kept.
TEST(ProgramFolderSeeding, ThePrintTemplateIsSeeded)
{
    QTemporaryDir installDir, dataDir, ownDir;
    writeFile(installDir.path() + QStringLiteral("/PrintMB.docx"), "PK template");
    EXPECT_TRUE(SeedDataFolder(installDir.path(), dataDir.path()).isEmpty());
    EXPECT_EQ(readFile(dataDir.path() + QStringLiteral("/PrintMB.docx")), QByteArray("PK template"));
    writeFile(ownDir.path() + QStringLiteral("/PrintMB.docx"), "edited by the user");
    // A second data folder that already holds its own template shows that an existing copy is
    // kept.
    EXPECT_TRUE(SeedDataFolder(installDir.path(), ownDir.path()).isEmpty());
    EXPECT_EQ(readFile(ownDir.path() + QStringLiteral("/PrintMB.docx")), QByteArray("edited by the user"));
}

TEST(ProgramFolderPlan, AFolderThatCannotBeUsedIsAskedAboutNamingBothFoldersAndWhy)
{
    QTemporaryDir installDir, home;
    const QString installFolder = installDir.path() + u'/';
    const QString userFolder = home.path() + QStringLiteral("/.local/share/sortilo/");
    struct Case
    {
        FolderProblem problem;
        const char* why;
    };
    // Each problem is paired with the reason word its question must contain.
    for (const Case& c : {Case{FolderProblem::Missing, "不存在"}, Case{FolderProblem::ReadOnly, "只读"},
                          Case{FolderProblem::Full, "磁盘已满"}}) {
        // The third argument says whether this is an installed copy; here it is a portable one
        // whose folder has the given problem.
        const ProgramFolderPlan plan = PlanProgramFolder(installFolder, userFolder, false, c.problem);
        SCOPED_TRACE(c.why);
        EXPECT_EQ(plan.folder, userFolder);
        EXPECT_TRUE(plan.question.contains(QDir::toNativeSeparators(installFolder)));
        EXPECT_TRUE(plan.question.contains(QDir::toNativeSeparators(userFolder)));
        EXPECT_TRUE(plan.question.contains(u(c.why))) << plan.question.toStdString();
        // The question also has to mention quitting.
        EXPECT_TRUE(plan.question.contains(QStringLiteral("退出")));
    }
    // A usable portable folder, and an installed copy, go their way without a word.
    for (const bool installed : {false, true}) {
        // With no problem, a portable copy keeps its own folder and an installed one goes to the
        // user folder, both without a question or a notice.
        const ProgramFolderPlan plan = PlanProgramFolder(installFolder, userFolder, installed, FolderProblem::None);
        EXPECT_EQ(plan.folder, installed ? userFolder : installFolder);
        EXPECT_TRUE(plan.question.isEmpty());
        EXPECT_TRUE(plan.notice.isEmpty());
    }
    // The marker of the package makes a copy an installed one.
    EXPECT_FALSE(IsInstalledCopy(installFolder));
    // The marker's content does not matter: an empty one counted in an earlier test, and this one
    // holds a line of text.
    writeFile(installFolder + QString::fromUtf16(InstalledMarkerFile), "package\n");
    EXPECT_TRUE(IsInstalledCopy(installFolder));
}

TEST(ProgramFolderPlan, BackInItsFolderItSaysWhereTheOtherDaysRecordsAre)
{
    QTemporaryDir installDir, home;
    const QString installFolder = installDir.path() + u'/';
    const QString userFolder = home.path() + QStringLiteral("/.local/share/sortilo/");
    install(installFolder);
    // A day the folder was full: the user's folder is used, and noted.
    const ProgramFolderPlan away = PlanProgramFolder(installFolder, userFolder, false, FolderProblem::Full);
    // Applying the plan switches the global program folder and seeds the user folder; an empty
    // result means nothing failed.
    EXPECT_TRUE(ApplyProgramFolderPlan(away).isEmpty());
    EXPECT_EQ(ProgramFolder(), userFolder);
    EXPECT_EQ(readFile(userFolder + u("Sounds/OK.wav")), QByteArray("RIFF ok")) << "seeded";

    // Room again: back in the program folder, with a word on where that day's records are.
    const ProgramFolderPlan back = PlanProgramFolder(installFolder, userFolder, false, FolderProblem::None);
    EXPECT_EQ(back.folder, installFolder);
    EXPECT_TRUE(back.question.isEmpty());
    // The notice points to the records subfolder of the user folder and names today's date, the
    // day the data went there.
    EXPECT_TRUE(back.notice.contains(QDir::toNativeSeparators(userFolder + u("历史记录/")))) << back.notice.toStdString();
    EXPECT_TRUE(back.notice.contains(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(ApplyProgramFolderPlan(back).isEmpty());
    EXPECT_EQ(ProgramFolder(), installFolder);
    // Said once; the file beside the data keeps saying it.
    EXPECT_TRUE(readFile(installFolder + QString::fromUtf16(OtherRecordsFile)).size() > 10);
    // Planning again after the notice was applied gives no notice, so the user is told once.
    EXPECT_TRUE(PlanProgramFolder(installFolder, userFolder, false, FolderProblem::None).notice.isEmpty());
    // Resets the global program folder with an empty value so later tests do not inherit this one.
    SetProgramFolder({});
}

TEST(ProgramFolderPlan, TheProbeTellsWhyAFolderCannotBeUsed)
{
    QTemporaryDir dir;
    EXPECT_EQ(ProbeFolder(dir.path()), FolderProblem::None);
    // A writable folder is probed without leaving any entry behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(ProbeFolder(dir.path() + QStringLiteral("/gone")), FolderProblem::Missing);
    {
        // The read-only check runs only where the folder could be made read-only, without skipping
        // the rest; the block ends it, restoring permissions, before the small disk is mounted.
        ReadOnlyInstall readOnly;
        if (readOnly.ready()) {
            EXPECT_EQ(ProbeFolder(readOnly.path()), FolderProblem::ReadOnly);
        }
    }
    SmallDiskProgramFolder disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // The small disk is writable until fill uses up its space; then the probe reports Full rather
    // than ReadOnly.
    EXPECT_EQ(ProbeFolder(disk.path()), FolderProblem::None);
    disk.fill();
    EXPECT_EQ(ProbeFolder(disk.path()), FolderProblem::Full);
    SetProgramFolder({});
}
