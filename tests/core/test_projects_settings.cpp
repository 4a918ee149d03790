/*
 * Tests the settings files kept in a temporary program folder. These are the window settings as 21
 * CR LF lines in GBK, the lock password stored as an argon2id hash with old clear-text files still
 * accepted, the lock state number and the blocked-name list in RTF. SettingsFiles::saveAll writes
 * them in a fixed order and gathers the names of the files that fail, stopping at once if the
 * projects cannot be written. A password check can also run away from the calling thread and
 * answer on it.
 */
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/LockFiles.h"
#include "core/ProjectStore.h"
#include "core/Rtf.h"
#include "core/SettingsFiles.h"
#include "core/TextFiles.h"
#include "core/WindowSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <optional>
#include <QFileInfo>

namespace {

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Each line is encoded as GBK and ended by CR LF, the last one too, which is the shape the window
// settings file has.
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += toGbk(line) + "\r\n";
    return out;
}

class SettingsTest : public ::testing::Test
{
protected:
    TempProgramFolder dir;
};

} // namespace

TEST_F(SettingsTest, WindowSettingsAreWrittenLineByLineInPrintForm)
{
    WindowSettings w;
    w.resultAlignment = 2;
    w.resultBoxHeight = 2400;
    w.separatorLeft = 9000;
    w.savedAt = QStringLiteral("2026/12/13 9:30");
    // The 21 lines come in a fixed order. Numbers carry a blank before them for the sign and one
    // after, so 5 is " 5 " and -1 is "-1 ", while string fields stay bare. The empty source file
    // gives an empty line, and a given saved time is written as it is.
    const QByteArray expected = crlfLines({
        QStringLiteral("3"),      QStringLiteral("3"),   QStringLiteral(" 5 "),
        QStringLiteral("0"),      QStringLiteral("-1 "), QStringLiteral(" 1 "),
        QStringLiteral("4"),      QStringLiteral(" 0 "), QStringLiteral(" 0 "),
        QStringLiteral(" 0 "),    QStringLiteral(" 0 "), QString(),
        QStringLiteral(" 1 "),    QStringLiteral(" 2 "), QStringLiteral(" 2400 "),
        QStringLiteral(" 9000 "), QStringLiteral(" 0 "), QStringLiteral(" 1 "),
        QStringLiteral("3"),      QStringLiteral(" 1 "), QStringLiteral("2026/12/13 9:30"),
    });
    EXPECT_EQ(WindowSettingsFile::encode(w), expected);
}

TEST_F(SettingsTest, WindowSettingsRoundTrip)
{
    WindowSettings w;
    w.batchCount = QStringLiteral("12");
    w.resultsPerLine = QStringLiteral("6");
    w.batchInterval = 3;
    w.advancedPanelOpen = true;
    w.projectIndex = 4;
    w.autoExclude = 0;
    w.cloneCount = QStringLiteral("2");
    w.forbidTwoConsecutive = 1;
    w.forbidThreeConsecutive = 0;
    w.consecutiveRange = 1;
    w.drawMode = 1;
    w.sourceFile = s(u"高二(01)班名单.txt");
    w.excludeBlocked = false;
    w.resultAlignment = 0;
    w.resultBoxHeight = 3000;
    w.separatorLeft = -15;
    w.numberResults = true;
    w.pauseAfterEach = false;
    w.pauseSeconds = QStringLiteral("10");
    w.actionAfterDraw = false;
    w.savedAt = QStringLiteral("2026-12-13 09:30:00");
    // Values are chosen away from the defaults, including a negative separator position, so a
    // field dropped on either side would show.
    ASSERT_TRUE(WindowSettingsFile::write(WindowSettingsFile::filePath(), w));
    EXPECT_EQ(WindowSettingsFile::read(WindowSettingsFile::filePath()), w);
    // A missing file gives no settings at all rather than defaults.
    EXPECT_FALSE(WindowSettingsFile::read(dir.file(QStringLiteral("missing.lu"))));
}

TEST_F(SettingsTest, SavedAtIsTheTimeOfWritingWhenNotGiven)
{
    const QStringList lines =
        QString::fromLatin1(WindowSettingsFile::encode(WindowSettings{})).split(QStringLiteral("\r\n"));
    // Split on CR LF, 21 ended lines give 22 parts, the last one empty; with no saved time given,
    // the 21st line gets the time of writing.
    ASSERT_EQ(lines.size(), 22); // 21 lines, each ended by CR LF
    EXPECT_FALSE(lines[20].isEmpty());
    EXPECT_TRUE(lines[21].isEmpty());
}

TEST_F(SettingsTest, BadWindowSettingsLinesKeepTheDefaults)
{
    const WindowSettings d;
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::function<void(const WindowSettings&)> check;
    } cases[] = {
        {"empty file", QByteArray(), [&](const WindowSettings& w) { EXPECT_EQ(w, d); }},
        {"only five lines",
         crlfLines({QStringLiteral("7"), QStringLiteral("2"), QStringLiteral(" 1 "), QStringLiteral("1"),
                    QStringLiteral(" 2 ")}),
         [&](const WindowSettings& w) {
             // The lines that are present are read, and the fields after them keep their defaults.
             EXPECT_EQ(w.batchCount, QStringLiteral("7"));
             EXPECT_EQ(w.batchInterval, 1);
             EXPECT_TRUE(w.advancedPanelOpen);
             EXPECT_EQ(w.projectIndex, 2);
             EXPECT_EQ(w.autoExclude, d.autoExclude);
             EXPECT_EQ(w.pauseSeconds, d.pauseSeconds);
             EXPECT_TRUE(w.actionAfterDraw);
         }},
        {"empty lines", QByteArray("\r\n").repeated(21), [&](const WindowSettings& w) { EXPECT_EQ(w, d); }},
        {"words everywhere", QByteArray("abc\r\n").repeated(21),
         [&](const WindowSettings& w) {
             WindowSettings expect = d;
             // Only the source file and the saved time take text; a word leaves every number field
             // at its default.
             expect.sourceFile = QStringLiteral("abc");
             expect.savedAt = QStringLiteral("abc");
             EXPECT_EQ(w, expect);
         }},
        {"numbers out of range",
         QByteArray("-5\r\n1e300\r\n7\r\n9\r\n-2\r\n3\r\n-1\r\n5\r\n-1\r\n2\r\n4\r\nx\r\n"
                    "2\r\n3\r\n-100\r\n1e9\r\n0\r\n2\r\n-\r\n1\r\n"),
         [&](const WindowSettings& w) {
             EXPECT_EQ(w.batchCount, QStringLiteral("-5")); // a number, as typed
             // A string field given a number keeps the number's printed form, so 1e300 becomes
             // 1E+300.
             EXPECT_EQ(w.resultsPerLine, QStringLiteral("1E+300"));
             EXPECT_EQ(w.batchInterval, -1);    // no such button
             EXPECT_FALSE(w.advancedPanelOpen); // only 1 opens it
             EXPECT_EQ(w.projectIndex, -1);
             // Here a value out of range keeps the field's default, while the fields below it
             // become 0 or false instead.
             EXPECT_EQ(w.autoExclude, d.autoExclude);
             EXPECT_EQ(w.cloneCount, QStringLiteral("-1"));
             EXPECT_EQ(w.forbidTwoConsecutive, 0);
             EXPECT_EQ(w.forbidThreeConsecutive, 0);
             EXPECT_EQ(w.consecutiveRange, 0);
             EXPECT_EQ(w.drawMode, 0);
             EXPECT_FALSE(w.excludeBlocked); // 2 is not 1
             EXPECT_FALSE(w.resultAlignment);
             EXPECT_FALSE(w.resultBoxHeight);
             EXPECT_FALSE(w.separatorLeft);
             EXPECT_FALSE(w.numberResults);
             EXPECT_FALSE(w.pauseAfterEach);
             EXPECT_EQ(w.pauseSeconds, QStringLiteral("3")); // "-" is no number
             EXPECT_TRUE(w.actionAfterDraw);
         }},
        {"numbers with trailing text and odd line ends", QByteArray("  5abc\n4\r 2.6 \r\n1\r\n&H3\r\n.\r\n1.5e1x\r\n"),
         [&](const WindowSettings& w) {
             EXPECT_EQ(w.batchCount, QStringLiteral("5"));
             // A lone LF and a lone CR each end a line, and text after the number is ignored.
             EXPECT_EQ(w.resultsPerLine, QStringLiteral("4"));
             EXPECT_EQ(w.batchInterval, 3); // 2.6 rounds to 3
             EXPECT_TRUE(w.advancedPanelOpen);
             // The &H form is read as a number: &H3 gives 3.
             EXPECT_EQ(w.projectIndex, 3);
             // A lone dot holds no digits, so the default stays.
             EXPECT_EQ(w.autoExclude, d.autoExclude);
             // 1.5e1 is read with its exponent as 15, and the trailing x is ignored.
             EXPECT_EQ(w.cloneCount, QStringLiteral("15"));
         }},
        {"blanks inside a number", crlfLines({QStringLiteral(" - 5"), QStringLiteral("1 2")}),
         [&](const WindowSettings& w) {
             // Blanks inside are dropped before reading, so " - 5" is -5 and "1 2" is 12.
             EXPECT_EQ(w.batchCount, QStringLiteral("-5"));
             EXPECT_EQ(w.resultsPerLine, QStringLiteral("12"));
         }},
        {"pause seconds kept as typed", crlfLines(QStringList(18, QString()) << s(u"5秒")),
         [&](const WindowSettings& w) { EXPECT_EQ(w.pauseSeconds, s(u"5秒")); }},
        {"binary garbage", QByteArray(4000, '\x9f'), [&](const WindowSettings& w) { EXPECT_EQ(w.drawMode, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(WindowSettingsFile::decode(c.bytes));
    }
}

TEST_F(SettingsTest, LockPasswordIsStoredAsAHash)
{
    // fromPlainText hashes at once, so there is nothing old to rewrite.
    LockPassword p = LockPassword::fromPlainText(QStringLiteral("Secret1"));
    EXPECT_FALSE(p.needsRewrite());
    ASSERT_TRUE(LockFiles::writePassword(LockFiles::passwordPath(), p));
    const QByteArray file = dir.readBytes(QStringLiteral("zmkm.dat"));
    // The file is one CR LF line in the argon2id encoded form, and the clear password appears
    // nowhere in it.
    EXPECT_TRUE(file.startsWith("$argon2id$"));
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.count("\r\n"), 1);
    EXPECT_FALSE(file.contains("Secret1"));

    const LockPassword back = LockFiles::readPassword(LockFiles::passwordPath());
    EXPECT_FALSE(back.needsRewrite());
    EXPECT_TRUE(back.matches(QStringLiteral("Secret1")));
    EXPECT_FALSE(back.matches(QStringLiteral("secret1"))); // case counts
    EXPECT_FALSE(back.matches(QString()));
}

TEST_F(SettingsTest, OldPlainPasswordStillWorksAndIsHashedAtTheNextSave)
{
    // An old file held the password itself as a GBK line.
    dir.writeGbk(QStringLiteral("zmkm.dat"), s(u"老师Pw\r\n"));
    LockPassword p = LockFiles::readPassword(LockFiles::passwordPath());
    // needsRewrite marks a password still in the clear, which matches only exactly, case included.
    EXPECT_TRUE(p.needsRewrite());
    EXPECT_TRUE(p.matches(s(u"老师Pw")));
    EXPECT_FALSE(p.matches(s(u"老师pw")));

    ASSERT_TRUE(LockFiles::writePassword(LockFiles::passwordPath(), p));
    // Writing hashes it and clears the mark on the object itself.
    EXPECT_FALSE(p.needsRewrite());
    EXPECT_TRUE(dir.readBytes(QStringLiteral("zmkm.dat")).startsWith("$argon2id$"));
    EXPECT_TRUE(LockFiles::readPassword(LockFiles::passwordPath()).matches(s(u"老师Pw")));
}

TEST_F(SettingsTest, MissingOrEmptyPasswordFileGivesTheEmptyPassword)
{
    // No file means the empty password, which only an empty entry matches; it is marked for
    // rewriting, yet, as a later test shows, not for saving.
    const LockPassword missing = LockFiles::readPassword(LockFiles::passwordPath());
    EXPECT_TRUE(missing.matches(QString()));
    EXPECT_FALSE(missing.matches(QStringLiteral(" ")));
    EXPECT_TRUE(missing.needsRewrite());

    dir.writeBytes(QStringLiteral("zmkm.dat"), "\r\n");
    EXPECT_TRUE(LockFiles::readPassword(LockFiles::passwordPath()).matches(QString()));
    // A broken hash line counts as an old password, not as a hash.
    dir.writeBytes(QStringLiteral("zmkm.dat"), "$argon2id$v=19$broken\r\n");
    EXPECT_TRUE(LockFiles::readPassword(LockFiles::passwordPath()).matches(QStringLiteral("$argon2id$v=19$broken")));
}

TEST_F(SettingsTest, LockStateFile)
{
    struct Case
    {
        const char* content;
        int state;
    } cases[] = {{nullptr, 0}, {"1\r\n", 1},     {"0\r\n", 0},   {"abc\r\n", 0}, {"7\r\n", 7},
                 {"-3", -3},   {"99999\r\n", 0}, {"1.5\r\n", 2}, {" 1 \r\n", 1}, {"", 0}};
    for (const Case& c : cases) {
        // Removing the file first makes the missing case real and keeps one case from leaking into
        // the next.
        QFile::remove(LockFiles::lockStatePath());
        if (c.content)
            dir.writeBytes(QStringLiteral("LockState.dat"), c.content);
        EXPECT_EQ(LockFiles::readLockState(LockFiles::lockStatePath()), c.state) << (c.content ? c.content : "missing");
    }
    ASSERT_TRUE(LockFiles::writeLockState(LockFiles::lockStatePath(), 1));
    EXPECT_EQ(dir.readBytes(QStringLiteral("LockState.dat")), QByteArray("1\r\n"));
}

TEST_F(SettingsTest, SaveAllWritesEveryFileInOrder)
{
    const QList<DrawProject> projects = {{s(u"高二(01)班"), 1, 45, 1, QStringLiteral("13")}};
    // A password still in the clear (an old file's) is written: hashed.
    LockPassword password = LockPassword::fromFileText(s(u"老师Pw"));
    QStringList presentWhenBlockedListSaved;
    SettingsFiles::SaveInput in;
    in.projects = &projects;
    in.window.projectIndex = 0;
    in.saveSoundSet = [&](QString* error) {
        return SaveTextFile(s(u"无声"), dir.file(QStringLiteral("SoundSet.dat")), error);
    };
    in.password = &password;
    in.lockState = 1;
    // Records which of the other files exist when the blocked list is saved, which shows where
    // that step falls in the order.
    in.saveBlockedList = [&](QString* error) {
        for (const char* f : {"Setting.lu", "SettingA.lu", "SoundSet.dat", "zmkm.dat", "LockState.dat"})
            if (QFileInfo::exists(dir.file(QString::fromLatin1(f))))
                presentWhenBlockedListSaved << QString::fromLatin1(f);
        return SaveTextFile(QStringLiteral("{\\rtf1 }"), SettingsFiles::blockedListPath(), error);
    };
    const FileFailures saved = SettingsFiles::saveAll(in);
    ASSERT_TRUE(saved.isEmpty());
    // The blocked list comes after the projects, the window settings and the sound set, and before
    // the password and the lock state.
    EXPECT_EQ(presentWhenBlockedListSaved, (QStringList{QStringLiteral("Setting.lu"), QStringLiteral("SettingA.lu"),
                                                        QStringLiteral("SoundSet.dat")}));
    EXPECT_EQ(ProjectStore::read(ProjectStore::filePath())->projects, projects);
    EXPECT_EQ(WindowSettingsFile::read(WindowSettingsFile::filePath())->projectIndex, 0);
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("SoundSet.dat"))), s(u"无声"));
    EXPECT_TRUE(QFileInfo::exists(SettingsFiles::blockedListPath()));
    EXPECT_TRUE(LockFiles::readPassword(LockFiles::passwordPath()).matches(s(u"老师Pw")));
    // saveAll writes through the pointer, so the caller's password loses its rewrite mark.
    EXPECT_FALSE(password.needsRewrite());
    EXPECT_EQ(LockFiles::readLockState(LockFiles::lockStatePath()), 1);
    // saveReport gives an empty prompt when nothing failed.
    EXPECT_TRUE(SettingsFiles::saveReport(saved).isEmpty());
}

TEST_F(SettingsTest, SaveAllWritesThePasswordOnlyUntilItIsSaved)
{
    const QList<DrawProject> projects = {{s(u"高二(01)班"), 1, 45, 1, QString()}};
    // Only the projects and the password are given; the other inputs keep their defaults.
    auto saveWith = [&](LockPassword& password) {
        SettingsFiles::SaveInput in;
        in.projects = &projects;
        in.password = &password;
        ASSERT_TRUE(SettingsFiles::saveAll(in).isEmpty());
    };
    const QString file = LockFiles::passwordPath();

    // No password was ever chosen: nothing to hash, nothing to write.
    LockPassword none = LockFiles::readPassword(file);
    // needsSaving differs from needsRewrite: an empty password that was never chosen is not saved.
    EXPECT_FALSE(none.needsSaving());
    saveWith(none);
    EXPECT_FALSE(QFileInfo::exists(file));

    // A chosen password is written once; later saves leave the file alone.
    LockPassword chosen = LockPassword::fromPlainText(QStringLiteral("Secret1"));
    EXPECT_TRUE(chosen.needsSaving());
    saveWith(chosen);
    EXPECT_FALSE(chosen.needsSaving());
    EXPECT_TRUE(LockFiles::readPassword(file).matches(QStringLiteral("Secret1")));
    LockPassword loaded = LockFiles::readPassword(file);
    EXPECT_FALSE(loaded.needsSaving());
    // With the file removed, saving the already written password, or one loaded from the file,
    // does not write it again.
    ASSERT_TRUE(QFile::remove(file));
    saveWith(chosen);
    saveWith(loaded);
    EXPECT_FALSE(QFileInfo::exists(file));

    // An old file's password in the clear is hashed at the next save.
    dir.writeGbk(QStringLiteral("zmkm.dat"), s(u"老师Pw\r\n"));
    LockPassword old = LockFiles::readPassword(file);
    EXPECT_TRUE(old.needsSaving());
    saveWith(old);
    EXPECT_TRUE(dir.readBytes(QStringLiteral("zmkm.dat")).startsWith("$argon2id$"));
}

TEST_F(SettingsTest, SaveAllStopsWhenTheProjectsCannotBeWritten)
{
    // A folder where Setting.lu should be: the file cannot be replaced.
    QDir().mkpath(dir.file(QStringLiteral("Setting.lu")));
    bool blockedListSaved = false;
    SettingsFiles::SaveInput in;
    in.saveSoundSet = [&](QString* error) {
        return SaveTextFile(QStringLiteral("x"), dir.file(QStringLiteral("SoundSet.dat")), error);
    };
    in.saveBlockedList = [&](QString*) { return blockedListSaved = true; };
    const FileFailures failed = SettingsFiles::saveAll(in);
    // The projects are written first; when they fail, that file is the only one named and no later
    // step runs.
    EXPECT_EQ(failed.files, QStringList{dir.file(QStringLiteral("Setting.lu"))});
    const Prompt report = SettingsFiles::saveReport(failed);
    ASSERT_FALSE(report.isEmpty());
    // The report is an error prompt whose text opens with the heading for errors met while saving.
    EXPECT_EQ(report.icon, MsgIcon::Error);
    EXPECT_TRUE(report.text.startsWith(s(u"保存设置时遇到错误！")));
    EXPECT_FALSE(blockedListSaved);
    for (const char* f : {"SettingA.lu", "SoundSet.dat", "zmkm.dat", "LockState.dat"})
        EXPECT_FALSE(QFileInfo::exists(dir.file(QString::fromLatin1(f)))) << f;
}

TEST_F(SettingsTest, SaveAllRunsEveryStepAndNamesEveryFileThatFailed)
{
    // Folders where four of the files should be: none of them can be replaced.
    for (const char* f : {"SettingA.lu", "pingbi.dat", "zmkm.dat", "LockState.dat"})
        QDir().mkpath(dir.file(QString::fromLatin1(f)));
    const QList<DrawProject> projects = {{s(u"刘䶮的班"), 1, 45, 1, QString()}};
    LockPassword password = LockPassword::fromPlainText(QStringLiteral("Secret1"));
    SettingsFiles::SaveInput in;
    in.projects = &projects;
    in.password = &password;
    in.saveSoundSet = [&](QString* error) {
        return SaveTextFile(s(u"无声"), dir.file(QStringLiteral("SoundSet.dat")), error);
    };
    in.saveBlockedList = [&](QString* error) {
        return Rtf::save(SettingsFiles::blockedListPath(), Rtf::fromPlainText(s(u"刘䶮")), error);
    };
    const FileFailures failed = SettingsFiles::saveAll(in);
    // Every step still runs, and the failed files are listed in the order the steps write them.
    EXPECT_EQ(failed.files,
              (QStringList{dir.file(QStringLiteral("SettingA.lu")), dir.file(QStringLiteral("pingbi.dat")),
                           dir.file(QStringLiteral("zmkm.dat")), dir.file(QStringLiteral("LockState.dat"))}));
    // The files that could be written were.
    EXPECT_EQ(ProjectStore::read(ProjectStore::filePath())->projects, projects);
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("SoundSet.dat"))), s(u"无声"));
    // One message, in Chinese, naming each file.
    const Prompt report = SettingsFiles::saveReport(failed);
    ASSERT_FALSE(report.isEmpty());
    const QString message = report.text;
    EXPECT_TRUE(message.startsWith(s(u"保存设置时遇到错误！")));
    for (const char* f : {"SettingA.lu", "pingbi.dat", "zmkm.dat", "LockState.dat"})
        EXPECT_TRUE(message.contains(QString::fromLatin1(f))) << f;
    // A file that was written is not named.
    EXPECT_FALSE(message.contains(QStringLiteral("SoundSet.dat")));
}

TEST_F(SettingsTest, RareNameSurvivesTheBlockedListFile)
{
    // The second run carries a colour, the first none.
    const RtfRuns runs = {{s(u"张三\n"), std::nullopt}, {s(u"刘䶮"), 0xFF0000u}};
    ASSERT_TRUE(Rtf::save(SettingsFiles::blockedListPath(), runs));
    // Not in code page 936: a Unicode escape, which every rich-text reader knows, not GB18030 bytes.
    EXPECT_TRUE(dir.readBytes(QStringLiteral("pingbi.dat")).contains("\\u19886?"));
    bool ok = false;
    // The stored LF comes back as CR LF in the plain text.
    EXPECT_EQ(Rtf::plainText(Rtf::load(SettingsFiles::blockedListPath(), &ok)), s(u"张三\r\n刘䶮"));
    EXPECT_TRUE(ok);
}

TEST_F(SettingsTest, PasswordHashWithParametersOutsideWhatTheProgramWritesIsRefusedAtOnce)
{
    const QString written = *LockPassword::fromPlainText(QStringLiteral("Secret1")).fileText();
    // Split at $, the encoded text is an empty part, the algorithm, the version, the parameters,
    // then the salt and the hash, so section 4 onward is the salt and the hash.
    const QString tail = written.section(u'$', 4); // salt and hash
    // Builds a hash text with the same salt and hash but another algorithm or other parameters.
    auto hash = [&](const char* algorithm, const char* params) {
        return QStringLiteral("$") + QLatin1String(algorithm) + QStringLiteral("$v=19$") + QLatin1String(params) +
               u'$' + tail;
    };
    enum Kind { Taken, Refused, OldPassword };
    struct Case
    {
        QString text;
        Kind kind;
    };
    // Each refused one would take from seconds to forever to check; the test ends only if none is checked.
    const Case cases[] = {
        {written, Taken},
        {hash("argon2id", "m=16384,t=1,p=1"), Taken}, // cheaper, down to the floor
        {hash("argon2id", "m=65536,t=2000,p=1"), Refused},
        {hash("argon2id", "m=65536,t=4294967295,p=1"), Refused},
        {hash("argon2id", "m=4194304,t=2,p=1"), Refused},
        {hash("argon2id", "m=65536,t=2,p=8"), Refused},
        {hash("argon2id", "m=8,t=1,p=1"), Refused}, // below the floor
        {hash("argon2i", "m=32768,t=4,p=1"), Refused},
        // Not a hash libsodium reads: an old password in the clear, as before.
        {hash("argon2id", "m=65536,t=0,p=1"), OldPassword},
        {QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1"), OldPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dir.writeBytes(QStringLiteral("zmkm.dat"), c.text.toLatin1() + "\r\n");
        LockPassword p = LockFiles::readPassword(LockFiles::passwordPath());
        // Only refused texts carry a refusal message, and only unreadable ones are taken as clear
        // passwords to rewrite.
        EXPECT_EQ(!p.refusal().isEmpty(), c.kind == Refused) << p.refusal().toStdString();
        EXPECT_EQ(p.needsRewrite(), c.kind == OldPassword);
        EXPECT_EQ(p.matches(c.text), c.kind == OldPassword);
        // Only the text as written matches the password; the same salt and hash under other
        // parameters does not.
        EXPECT_EQ(p.matches(QStringLiteral("Secret1")), c.text == written);
        if (c.kind == Refused) {
            // Refused at once, without a worker.
            std::optional<bool> answer;
            // With no context object and a refused hash, matchLater answers false before it
            // returns.
            p.matchLater(QStringLiteral("Secret1"), nullptr, [&answer](bool matches) { answer = matches; });
            EXPECT_EQ(answer, std::optional<bool>(false));
            // The file keeps what it held.
            ASSERT_TRUE(LockFiles::writePassword(LockFiles::passwordPath(), p));
            // A refused hash is written back unchanged rather than replaced.
            EXPECT_EQ(dir.readBytes(QStringLiteral("zmkm.dat")), c.text.toLatin1() + "\r\n");
        }
    }
    // The refusal names the offending parameter value.
    EXPECT_TRUE(LockPassword::fromFileText(hash("argon2id", "m=65536,t=2000,p=1")).refusal().contains(u"2000"));
}

TEST_F(SettingsTest, PasswordCheckRunsOffTheCallingThread)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // A QCoreApplication is made only when none exists, to give an event loop and a main thread;
    // the optional ends it with the test.
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    const LockPassword p = LockPassword::fromPlainText(QStringLiteral("Secret1"));
    // The calling thread goes on at once: a timer of it fires while the hash is being checked, and the
    // answer comes afterwards, on the calling thread.
    auto check = [&p](const QString& entered) {
        QObject context;
        bool ticked = false;
        // A zero timer fires only when the calling thread's event loop runs, so ticked proves the
        // thread was free during the check.
        QTimer::singleShot(0, &context, [&ticked] { ticked = true; });
        std::optional<bool> answer;
        bool answeredHere = false;
        p.matchLater(entered, &context, [&answer, &answeredHere](bool matches) {
            answer = matches;
            answeredHere = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        // The answer never arrives inside matchLater itself.
        EXPECT_FALSE(answer);
        // Events are processed until the answer comes or 20 seconds pass; context lives in this
        // frame, so the answer is awaited here while it still exists.
        const QDeadlineTimer deadline(20000);
        while (!answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(ticked);
        EXPECT_TRUE(answeredHere);
        // A timeout leaves the optional empty, which fails the comparisons below.
        return answer;
    };
    EXPECT_EQ(check(QStringLiteral("Secret1")), std::optional<bool>(true));
    EXPECT_EQ(check(QStringLiteral("secret1")), std::optional<bool>(false));
}
