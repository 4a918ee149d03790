/*
 * Tests ProjectStore, which saves a list of DrawProject values as a little-endian 16-bit count
 * followed by fixed 544-byte records: a 20-byte GBK name, three little-endian doubles, and 500
 * bytes of GBK excluded text, both space-padded. The tests write through ProjectStore::filePath()
 * and read the result back as Setting.lu in the fixture's folder. They check the exact byte
 * layout, round trips, cutting at character boundaries, and rewrites that leave old trailing
 * records in place. They also cover how decode handles broken or hostile input, padding trimming,
 * missing files, and the report SettingsFiles::loadProjects builds.
 */
#include "core/Gbk.h"
#include "core/ProjectStore.h"
#include "core/SettingsFiles.h"
#include "TestSupport.h"

#include "core/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// Builds the string from a UTF-16 literal, so the Chinese test names do not depend on the source
// file's encoding.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Copies the bit pattern through a quint64 with memcpy, then stores it little-endian, so the bytes
// match the file format on any host.
QByteArray doubleBytes(double v)
{
    char b[8];
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}

// The record-count header is a signed 16-bit little-endian value; the bad-file cases pass negative
// counts through it too.
QByteArray countBytes(qint16 n)
{
    char b[2];
    qToLittleEndian(n, b);
    return QByteArray(b, 2);
}

// A record built by hand, field by field.
QByteArray rawRecord(const QByteArray& name, double minimum, double maximum, double step, const QByteArray& excluded)
{
    // leftJustified with truncate set either pads with spaces or cuts, so a record is always 20 +
    // 3*8 + 500 = 544 bytes; an empty excluded text becomes 500 spaces.
    return name.leftJustified(20, ' ', true) + doubleBytes(minimum) + doubleBytes(maximum) + doubleBytes(step) +
           excluded.leftJustified(500, ' ', true);
}

// Each test gets a fresh program folder, so files from one test never reach another.
class ProjectStoreTest : public ::testing::Test
{
protected:
    TempProgramFolder dir;
};

} // namespace

TEST_F(ProjectStoreTest, LayoutIsByteExact)
{
    const QList<DrawProject> projects = {{s(u"高二(01)班"), 1, 45, 1, QStringLiteral("13")}};
    ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), projects));
    const QByteArray f = dir.readBytes(QStringLiteral("Setting.lu"));
    // One count header plus exactly one record.
    ASSERT_EQ(f.size(), 2 + 544);
    EXPECT_EQ(f.left(2), QByteArray("\x01\x00", 2));
    // Name at offset 2: 高 B8DF, 二 B6FE, "(01)", 班 B0E0, padded with spaces to 20 bytes.
    EXPECT_EQ(f.mid(2, 20), QByteArray("\xb8\xdf\xb6\xfe(01)\xb0\xe0          "));
    EXPECT_EQ(f.mid(22, 8), QByteArray("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8)); // 1.0
    EXPECT_EQ(f.mid(30, 8), QByteArray("\x00\x00\x00\x00\x00\x80\x46\x40", 8)); // 45.0
    EXPECT_EQ(f.mid(38, 8), QByteArray("\x00\x00\x00\x00\x00\x00\xf0\x3f", 8)); // 1.0
    EXPECT_EQ(f.mid(46, 2), QByteArray("13"));
    // "13" takes 2 bytes of the 500-byte excluded field, and the other 498 are spaces.
    EXPECT_EQ(f.mid(48), QByteArray(498, ' '));
}

TEST_F(ProjectStoreTest, RoundTrip)
{
    // Covers negative, fractional and zero values, an empty excluded text, and interior double
    // spaces. The last excluded text is "9 " times 250 = 500 characters, trimmed to 499, which
    // just fits the field.
    const QList<DrawProject> projects = {
        {s(u"高二(01)班"), 1, 45, 1, QStringLiteral("13")},
        {QStringLiteral("Fractions"), -2.5, 1e6, 0.001, QStringLiteral("0.3 0.6  7")},
        {s(u"一二三四五六七八九十"), 0, 0, 0, QString()},
        {QStringLiteral("Long excluded"), 1, 10000, 1, QStringLiteral("9 ").repeated(250).trimmed()},
    };
    ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), projects));
    const std::optional<ProjectStore::Content> back = ProjectStore::read(ProjectStore::filePath());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->error.isEmpty());
    EXPECT_EQ(back->projects, projects);
}

// The name's sixth Chinese character would occupy bytes 20 and 21, so it cannot be split. The
// writer drops the whole character and pads with a space. The excluded text fills exactly 500
// bytes, so the trailing "x" is lost.
TEST_F(ProjectStoreTest, LongTextsAreCutAtTheFieldWidthBetweenCharacters)
{
    // 9 ASCII bytes + 6 Chinese characters = 21 bytes; 250 Chinese characters = 500 bytes, then "x".
    const QList<DrawProject> projects = {
        {s(u"abcdefghi一二三四五六"), 1, 2, 1, QString(250, QChar(0x73ED)) + QStringLiteral("x")}};
    ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), projects));
    const ProjectStore::Content back = *ProjectStore::read(ProjectStore::filePath());
    ASSERT_EQ(back.projects.size(), 1);
    EXPECT_EQ(back.projects[0].ProjectName, s(u"abcdefghi一二三四五"));
    EXPECT_EQ(back.projects[0].ExcludedText, QString(250, QChar(0x73ED)));
    // Offset 2 + 19 is the last byte of the name field, which holds the pad space rather than half
    // a character.
    EXPECT_EQ(dir.readBytes(QStringLiteral("Setting.lu")).mid(2 + 19, 1), QByteArray(" "));
}

// Writing 3 projects over 5 rewrites the header and the first three records in place. The file
// keeps its length of 2 + 5*544 bytes.
TEST_F(ProjectStoreTest, SavingFewerProjectsKeepsTheOldLength)
{
    QList<DrawProject> five;
    for (int i = 0; i < 5; ++i)
        five.append({QStringLiteral("P%1").arg(i), 1, 10, 1, QString()});
    ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), five));
    const QByteArray before = dir.readBytes(QStringLiteral("Setting.lu"));

    ASSERT_TRUE(ProjectStore::write(ProjectStore::filePath(), five.mid(1, 3)));
    const QByteArray after = dir.readBytes(QStringLiteral("Setting.lu"));
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(2), countBytes(3));
    EXPECT_EQ(after.mid(2 + 3 * 544), before.mid(2 + 3 * 544)); // the old fourth and fifth records
    // Reading stops at the header's count, so the stale records after it are ignored and raise no
    // error.
    const ProjectStore::Content back = *ProjectStore::read(ProjectStore::filePath());
    EXPECT_EQ(back.projects, five.mid(1, 3));
    EXPECT_TRUE(back.error.isEmpty());
}

// Decodes bytes directly. An empty file is empty without an error, while a header alone, a
// negative count or too few bytes is an error. Every complete record before the break is still
// returned.
TEST_F(ProjectStoreTest, BadFilesKeepWhatCouldBeRead)
{
    const QByteArray good = rawRecord("Good", 1, 9, 1, "2 3");
    // The NaN case checks that decode turns non-finite fields into finite ones, with no error.
    const QByteArray nan = doubleBytes(std::numeric_limits<double>::quiet_NaN());
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int projects;
        bool error;
    } cases[] = {
        {"empty file", QByteArray(), 0, false},
        {"one byte", QByteArray("\x05", 1), 0, true},
        {"count only", countBytes(2), 0, true},
        {"negative count", countBytes(-1) + good, 0, true},
        {"most negative count", countBytes(-32768) + good, 0, true},
        {"zero count, trailing bytes", countBytes(0) + good, 0, false},
        {"count beyond the records", countBytes(3) + good + good, 2, true},
        {"last record truncated", countBytes(2) + good + good.left(300), 1, true},
        {"largest count, one record", countBytes(32767) + good, 1, true},
        {"garbage", QByteArray(3000, '\xff'), 0, true},
        {"garbage with a small count", countBytes(1) + QByteArray(544, '\xa1'), 1, false},
        {"not-a-number fields", countBytes(1) + QByteArray(20, 'N') + nan + nan + nan + QByteArray(500, ' '), 1, false},
    };
    // In the "garbage" case the first two 0xff bytes read as a count of -1, so nothing is decoded.
    for (const Case& c : cases) {
        const ProjectStore::Content content = ProjectStore::decode(c.bytes);
        EXPECT_EQ(content.projects.size(), c.projects) << c.what;
        EXPECT_EQ(!content.error.isEmpty(), c.error) << c.what;
        for (const DrawProject& p : content.projects) {
            EXPECT_TRUE(std::isfinite(p.Minimum) && std::isfinite(p.Maximum) && std::isfinite(p.Step)) << c.what;
        }
        // Only cases whose first record is the hand-built "Good" record have their field values
        // compared.
        if (c.projects > 0 && c.bytes.mid(2, 4) == "Good") {
            EXPECT_EQ(content.projects[0], (DrawProject{QStringLiteral("Good"), 1, 9, 1, QStringLiteral("2 3")}))
                << c.what;
        }
    }
}

// Trailing NULs, 0xff bytes and spaces are removed from names, and a lone lead byte at the end is
// dropped. Leading spaces are kept, and an all-space name becomes empty.
TEST_F(ProjectStoreTest, PaddingAndSplitCharactersAreTrimmed)
{
    struct Case
    {
        QByteArray field;
        const char16_t* name;
    } cases[] = {
        {QByteArray("Abc") + QByteArray(17, '\0'), u"Abc"},
        {QByteArray("Abc") + QByteArray(17, '\xff'), u"Abc"},
        {QByteArray("Abc \0\xff \0", 9), u"Abc"},
        {QByteArray("  Abc"), u"  Abc"},
        // Written by a program that cut the name inside a double-byte character: the lone lead byte goes.
        {QByteArray("abcdefghi") + toGbk(s(u"一二三四五")) + QByteArray("\xc1"), u"abcdefghi一二三四五"},
        {QByteArray(20, ' '), u""},
    };
    for (const Case& c : cases) {
        // The excluded text "5" followed by NULs, then space padding, must come back as just "5".
        const QByteArray bytes = countBytes(1) + rawRecord(c.field, 1, 2, 1, QByteArray("5\0\0", 3));
        const ProjectStore::Content content = ProjectStore::decode(bytes);
        ASSERT_EQ(content.projects.size(), 1);
        EXPECT_EQ(content.projects[0].ProjectName, s(c.name));
        EXPECT_EQ(content.projects[0].ExcludedText, QStringLiteral("5"));
    }
}

TEST_F(ProjectStoreTest, MissingAndUnwritableFiles)
{
    // The fixture's folder starts empty, so read returns no content at all rather than an empty
    // list.
    EXPECT_FALSE(ProjectStore::read(ProjectStore::filePath()));
    QString error;
    // The parent folder does not exist, so the write fails and fills the error text.
    EXPECT_FALSE(ProjectStore::write(dir.file(QStringLiteral("no such folder/Setting.lu")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ProjectStoreTest, LoadProjectsReportsAFaultyFileAndKeepsItsRecords)
{
    // With no file, loadProjects reports nothing and marks the file as not found.
    const SettingsFiles::ProjectsLoad none = SettingsFiles::loadProjects();
    EXPECT_FALSE(none.fileFound);
    EXPECT_TRUE(none.report.isEmpty());

    // The header claims 2 records but only one follows. That record must still load, while the
    // result is marked incomplete and carries an error report.
    dir.writeBytes(QStringLiteral("Setting.lu"), countBytes(2) + rawRecord("One", 1, 5, 1, ""));
    const SettingsFiles::ProjectsLoad load = SettingsFiles::loadProjects();
    EXPECT_TRUE(load.fileFound);
    EXPECT_FALSE(load.complete);
    ASSERT_EQ(load.projects.size(), 1);
    EXPECT_EQ(load.projects[0].ProjectName, QStringLiteral("One"));
    ASSERT_FALSE(load.report.isEmpty());
    EXPECT_EQ(load.report.icon, MsgIcon::Error);
    EXPECT_TRUE(load.report.text.startsWith(s(u"读取设置时遇到错误！")));
}
