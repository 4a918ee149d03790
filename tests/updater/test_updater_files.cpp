// Version numbers, the signed manifest, UpdateDate.dat, the update address and unpacking.
#include "TestSupport.h"
#include "UpdateFixtures.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/ProgramFileSwap.h"
#include "updater/UpdateManifest.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionNumber.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(VersionNumber, ComparesNumberByNumber)
{
    struct Case
    {
        const char16_t* candidate;
        const char16_t* own;
        bool newer;
    };
    const Case cases[] = {
        {u"6.3.21", u"6.3.3", true}, {u"6.3.3", u"6.3.21", false}, {u"6.3.21", u"6.3.21", false},
        {u"6.4", u"6.3.99", true},   {u"6.3", u"6.3.0", false},    {u"6.3.0.1", u"6.3", true},
        {u"10.0", u"9.9.9", true},   {u"", u"1.0", false},         {u"6.3.x", u"1.0", false},
        {u"6..3", u"1.0", false},    {u"<html>", u"1.0", false},   {u"1.2.3.4.5", u"1.0", false},
        {u"１.2", u"1.0", false},    {u"-1.0", u"0.1", false},     {u"1234567890.1", u"1.0", false},
    };
    // The streamed pair names the failing row, because one EXPECT inside a loop would otherwise
    // report only the two booleans.
    for (const Case& c : cases)
        EXPECT_EQ(VersionNumber::isNewer(QStringView(c.candidate), QStringView(c.own)), c.newer)
            << QString::fromUtf16(c.candidate).toStdString() << " vs " << QString::fromUtf16(c.own).toStdString();
}

namespace {

// The manifest has every field valid. The tests below make bad inputs by text replacement on its
// toText output, so substrings such as "size=1234" or "version=6.3.22\n" must appear exactly as
// toText writes them.
UpdateManifest sample()
{
    UpdateManifest m;
    m.version = QStringLiteral("6.3.22");
    m.date = QStringLiteral("2024-05-01");
    m.archive = QStringLiteral("sortilo-6.3.22.zip");
    m.size = 1234;
    // Thirty-two bytes is the SHA-256 digest length. Its hex form has 64 characters, which
    // RefusesEveryBrokenField searches for and cuts short.
    m.sha256 = QByteArray(32, '\x5a');
    return m;
}

} // namespace

// A round trip through toText and ParseManifest must give back the version, archive name, size and
// hash unchanged.
TEST(UpdateManifest, ReadsWhatItWrites)
{
    // ParseManifest reports failure as an empty result, tested for truth, not as an exception.
    const auto m = ParseManifest(sample().toText());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, u"6.3.22");
    EXPECT_EQ(m->archive, u"sortilo-6.3.22.zip");
    EXPECT_EQ(m->size, 1234);
    EXPECT_EQ(m->sha256, QByteArray(32, '\x5a'));
    // CR LF line ends read the same.
    EXPECT_TRUE(ParseManifest(sample().toText().replace("\n", "\r\n")));
}

// Each entry spoils exactly one thing in otherwise valid text. The cases are: empty input, a bad
// version, a missing key, a repeated key, an unknown key, an archive name with a path or a leading
// dot, a size that is zero, negative, too big or not a number, a hash that is not hex or is 31
// bytes long, control or non-UTF-8 bytes in the date, a line without '=', and text one byte over
// the limit.
TEST(UpdateManifest, RefusesEveryBrokenField)
{
    const QByteArray good = sample().toText();
    // QByteArray::replace edits its object in place. The lambda therefore works on a fresh copy,
    // and good stays intact for the next case.
    auto with = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    // hash.left(62) drops two hex digits, one byte, so the digest that remains is 31 bytes long.
    const QByteArray hash = QByteArray(32, '\x5a').toHex();
    const QList<QByteArray> bad = {
        {},
        with("version=6.3.22", "version=<html>"),
        with("version=6.3.22\n", ""),
        good + "version=6.3.23\n",
        good + "extra=1\n",
        with("archive=sortilo-6.3.22.zip", "archive=../sortilo.zip"),
        with("archive=sortilo-6.3.22.zip", "archive=/etc/passwd"),
        with("archive=sortilo-6.3.22.zip", "archive=.hidden"),
        with("size=1234", "size=0"),
        with("size=1234", "size=-5"),
        with("size=1234", "size=99999999999999"),
        with("size=1234", "size=12a"),
        with(hash.constData(), "zz"),
        with(hash.constData(), hash.left(62).constData()),
        with("date=2024-05-01", "date=\x01"),
        with("date=2024-05-01", "date=\xff\xfe"),
        with("version=6.3.22", "version"),
        QByteArray(ManifestLimits::MaxManifestBytes + 1, 'a'),
    };
    for (const QByteArray& text : bad)
        EXPECT_FALSE(ParseManifest(text)) << text.toStdString();
}

// Two separate key pairs show that a signature from one key fails under the other in both
// directions. Only a trailing CR LF after the base64 text is tolerated.
TEST(ManifestSignature, OnlyTheSignedBytesUnderOurKeyPass)
{
    QByteArray publicKey, secretKey, otherPublic, otherSecret;
    ASSERT_TRUE(ManifestSignature::generateKeyPair(&publicKey, &secretKey));
    ASSERT_TRUE(ManifestSignature::generateKeyPair(&otherPublic, &otherSecret));
    const QByteArray manifest = sample().toText();
    const QByteArray signature = ManifestSignature::sign(manifest, secretKey);
    ASSERT_FALSE(signature.isEmpty());

    EXPECT_TRUE(VerifiedManifest(manifest, signature, publicKey));
    EXPECT_TRUE(VerifiedManifest(manifest, signature + "\r\n", publicKey));
    EXPECT_FALSE(VerifiedManifest(manifest, signature, otherPublic));
    EXPECT_FALSE(VerifiedManifest(manifest, ManifestSignature::sign(manifest, otherSecret), publicKey));
    EXPECT_FALSE(VerifiedManifest(manifest, {}, publicKey));
    EXPECT_FALSE(VerifiedManifest(manifest, signature, {}));
    EXPECT_FALSE(VerifiedManifest(manifest, "not base64!", publicKey));
    // Every single flipped bit of the manifest or of the signature is caught.
    for (qsizetype i = 0; i < manifest.size(); ++i) {
        QByteArray flipped = manifest;
        // Flipping the lowest bit of each byte in turn gives one verification per manifest byte,
        // and every one must fail.
        flipped[i] = char(flipped[i] ^ 0x01);
        EXPECT_FALSE(VerifiedManifest(flipped, signature, publicKey)) << i;
    }
    const QByteArray raw = QByteArray::fromBase64(signature);
    // The flip is made in the decoded signature and then encoded again. The base64 text stays well
    // formed, so only the signature check itself can reject it.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray flipped = raw;
        flipped[i] = char(flipped[i] ^ 0x80);
        EXPECT_FALSE(VerifiedManifest(manifest, flipped.toBase64(), publicKey)) << i;
    }
    // publicKeyFromHex must turn the hex text back into the same key bytes. A hex text too short
    // for a key, such as "12", gives an empty result.
    EXPECT_EQ(ManifestSignature::publicKeyFromHex(QString::fromLatin1(publicKey.toHex())), publicKey);
    EXPECT_TRUE(ManifestSignature::publicKeyFromHex(u"12").isEmpty());
}

// now is fixed so that the cases do not depend on the clock. A check is due once seven days have
// passed: exactly now minus 7 days is due, one second later is not. Slash dates are read too:
// 2024/5/13 10:00:00 is due, and 2024/5/14 is only six days back. Empty, unreadable or impossible
// dates are due, so the check runs.
TEST(UpdateDateFile, ChecksAfterSevenDays)
{
    const QDateTime now(QDate(2024, 5, 20), QTime(10, 0, 0));
    struct Case
    {
        QString text;
        bool due;
    };
    const Case cases[] = {
        {UpdateDateFile::format(now.addDays(-6)), false},
        {UpdateDateFile::format(now.addDays(-7)), true},
        {UpdateDateFile::format(now.addDays(-7).addSecs(1)), false},
        {UpdateDateFile::format(now), false},
        {QStringLiteral("2024/5/14"), false},
        {QStringLiteral("2024/5/13 10:00:00"), true},
        {QString(), true},
        {QStringLiteral("not a date"), true},
        {QStringLiteral("2024-02-30 10:00:00"), true},
        // A date far ahead (a wrong clock) must not stop the checks for good.
        {UpdateDateFile::format(now.addYears(5)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateDateFile::isCheckDue(c.text, now), c.due) << c.text.toStdString();
}

// UpdateDateFile::write gets no path, yet its bytes turn up in folder. It writes into the program
// folder that TempProgramFolder sets up, in the form year-month-day time followed by CR LF.
TEST(UpdateDateFile, WritesOneLineThatReadsBack)
{
    TempProgramFolder folder;
    const QDateTime moment(QDate(2024, 5, 20), QTime(10, 11, 12));
    ASSERT_TRUE(UpdateDateFile::write(moment));
    EXPECT_EQ(folder.readBytes(QStringLiteral("UpdateDate.dat")), QByteArray("2024-05-20 10:11:12\r\n"));
    EXPECT_EQ(UpdateDateFile::parse(UpdateDateFile::read(), moment), moment);
}

TEST(UpdateSettings, AddressComesFromTheFileAndMustBeHttp)
{
    TempProgramFolder folder;
    // NormalizedAddress trims spaces and adds one trailing slash, and it keeps a host:port form.
    // It returns empty for other schemes, a missing scheme, user info or a query.
    EXPECT_EQ(UpdateSettings::NormalizedAddress(QStringLiteral(" https://example.org/sortilo ")),
              u"https://example.org/sortilo/");
    EXPECT_EQ(UpdateSettings::NormalizedAddress(QStringLiteral("http://127.0.0.1:8080/")), u"http://127.0.0.1:8080/");
    for (const char* bad : {"", "ftp://example.org/", "file:///etc/", "example.org", "https://u:p@example.org/",
                            "https://example.org/?q=1"})
        EXPECT_TRUE(UpdateSettings::NormalizedAddress(QString::fromLatin1(bad)).isEmpty()) << bad;

    // Address reads UpdateServer.dat from the program folder, drops the CR LF and normalizes the
    // text the same way.
    folder.writeBytes(QStringLiteral("UpdateServer.dat"), "https://updates.example.org/s\r\n");
    EXPECT_EQ(UpdateSettings::Address(), u"https://updates.example.org/s/");
    // An empty file turns updates off, whatever the build's default.
    folder.writeBytes(QStringLiteral("UpdateServer.dat"), "\r\n");
    EXPECT_TRUE(UpdateSettings::Address().isEmpty());
}

TEST(ArchiveUnpacker, EntryNames)
{
    // Non-ASCII paths, a folder name ending in '/', and ".." inside a name such as "a..b" are
    // accepted. Only whole "." or ".." segments are refused.
    for (const char* good : {"sortilo", "模板/a.doc", "Sounds/", "a/b/c.txt", "a..b"})
        EXPECT_TRUE(ArchiveUnpacker::IsSafeEntryName(QString::fromUtf8(good))) << good;
    // Refused: empty names, absolute paths, a drive letter, backslashes, an empty segment between
    // two slashes, any "." or ".." segment, and a newline.
    for (const char* bad :
         {"", "/etc/passwd", "../x", "a/../../x", "a/./b", "a//b", "C:/x", "a\\..\\x", "..", "a/..", "x\n"})
        EXPECT_FALSE(ArchiveUnpacker::IsSafeEntryName(QString::fromUtf8(bad))) << bad;
}

TEST(ArchiveUnpacker, UnpacksFilesFoldersAndModes)
{
    TempProgramFolder folder;
    // Only the first entry sets the fifth flag, and only that file is expected to come out
    // executable. "模板/" sets the third flag, the form every folder entry here uses.
    folder.writeBytes(QStringLiteral("a.zip"), MakeZip({{QStringLiteral("sortilo"), "#!/bin/sh\n", false, false, true},
                                                        {QStringLiteral("模板/"), {}, true},
                                                        {QStringLiteral("模板/说明.txt"), "text"},
                                                        {QStringLiteral("deep/er/file"), "x"}}));
    const QString out = folder.file(QStringLiteral("out"));
    // An empty QString means success, and any failure comes back as text. The folders deep/er are
    // created even though the archive lists no entry for them.
    EXPECT_EQ(ArchiveUnpacker::unpack(folder.file(QStringLiteral("a.zip")), out), QString());
    EXPECT_EQ(folder.readBytes(QStringLiteral("out/模板/说明.txt")), QByteArray("text"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("out/deep/er/file")), QByteArray("x"));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/sortilo")).isExecutable());
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/模板/说明.txt")).isExecutable());
}

TEST(ArchiveUnpacker, RefusesDangerousArchivesAndWritesNothing)
{
    struct Case
    {
        const char* why;
        QList<ZipEntry> entries;
        ArchiveUnpacker::Limits limits;
    };
    // small caps one entry at 100 bytes, so a 101-byte entry fails. smallTotal caps the sum at
    // 150, so two 80-byte entries (160 bytes) fail even though each fits alone.
    ArchiveUnpacker::Limits small;
    small.maxEntryBytes = 100;
    ArchiveUnpacker::Limits smallTotal;
    smallTotal.maxTotalBytes = 150;
    const QList<Case> cases = {
        {"dot-dot", {{QStringLiteral("ok.txt"), "fine"}, {QStringLiteral("../x"), "evil"}}, {}},
        {"deep dot-dot", {{QStringLiteral("a/../../x"), "evil"}}, {}},
        {"absolute", {{QStringLiteral("/tmp/sortilo-evil"), "evil"}}, {}},
        {"link", {{QStringLiteral("ok.txt"), "fine"}, {QStringLiteral("link"), "/etc/passwd", false, true}}, {}},
        {"entry too large", {{QStringLiteral("big"), QByteArray(101, 'a')}}, small},
        {"total too large",
         {{QStringLiteral("a"), QByteArray(80, 'a')}, {QStringLiteral("b"), QByteArray(80, 'b')}},
         smallTotal},
    };
    // Each case gets a fresh folder, so a leftover from one case cannot hide a fault in the next.
    for (const Case& c : cases) {
        TempProgramFolder folder;
        folder.writeBytes(QStringLiteral("a.zip"), MakeZip(c.entries));
        const QString out = folder.file(QStringLiteral("out"));
        const QString error = ArchiveUnpacker::unpack(folder.file(QStringLiteral("a.zip")), out, c.limits);
        EXPECT_FALSE(error.isEmpty()) << c.why;
        // The error text must name the archive file.
        EXPECT_TRUE(error.contains(u"a.zip")) << c.why;
        EXPECT_FALSE(QFileInfo::exists(out)) << c.why;
        EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("../x"))) << c.why;
    }
    // The absolute-path case must not have written outside the test folder either.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/sortilo-evil")));
    TempProgramFolder folder;
    // The text starts with the well-known zip local-header signature, but the rest is not a zip.
    // unpack must return an error instead of an empty string.
    folder.writeBytes(QStringLiteral("a.zip"), "PK\x03\x04 not really a zip");
    EXPECT_FALSE(
        ArchiveUnpacker::unpack(folder.file(QStringLiteral("a.zip")), folder.file(QStringLiteral("o"))).isEmpty());
}

TEST(ArchiveUnpacker, AnEntryFoundDamagedWhileWrittenLeavesTheFolderAsItWas)
{
    // The entry is 4000 letters built from a formula: i=0 gives 'a', i=1 gives 7919 % 26 = 15, so
    // 'p'.
    QByteArray second;
    for (int i = 0; i < 4000; ++i)
        second += char('a' + (i * 7919) % 26);
    // The damaged entry comes last, so the folder and the first file are written before the fault
    // can show.
    QByteArray zip = MakeZip({{QStringLiteral("espeak-ng-data/"), {}, true},
                              {QStringLiteral("espeak-ng-data/first"), "good data"},
                              {QStringLiteral("later/second"), second}});
    // The data of the last entry changed: only reading it shows the damage.
    const qsizetype local = zip.lastIndexOf("PK\x03\x04", zip.indexOf("PK\x01\x02"));
    // The header looked for is the last "PK\x03\x04" before the first central-directory header,
    // which is the header of the last entry. A result above zero means it was found and is not the
    // first header.
    ASSERT_GT(local, 0);
    // The helper reads a little-endian 16-bit value at the given offset.
    const auto le16 = [&](qsizetype at) { return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8; };
    // The data starts after the 30-byte fixed header, the file name (its length at offset 26) and
    // the extra field (its length at offset 28). For "later/second", 12 bytes, and no extra field,
    // that is local + 42.
    const qsizetype data = local + 30 + le16(local + 26) + le16(local + 28);
    // Only stored bytes change and every header stays intact, so the damage shows only while the
    // entry is being read.
    zip[data + 20] = char(zip[data + 20] ^ 0x55);
    // In the first pass out does not exist and must still not exist afterwards. In the second pass
    // it already holds kept.txt, and it must hold only that file afterwards.
    for (const bool existed : {false, true}) {
        TempProgramFolder folder;
        folder.writeBytes(QStringLiteral("a.zip"), zip);
        const QString out = folder.file(QStringLiteral("out"));
        if (existed)
            folder.writeBytes(QStringLiteral("out/kept.txt"), "kept");
        const QString error = ArchiveUnpacker::unpack(folder.file(QStringLiteral("a.zip")), out);
        EXPECT_TRUE(error.contains(QStringLiteral("second"))) << error.toStdString();
        if (existed) {
            EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("kept.txt")});
        } else {
            EXPECT_FALSE(QFileInfo::exists(out));
        }
    }
}

TEST(ProgramFileSwap, ReplacesOnlyTheListedItemsAndRollsBack)
{
    TempProgramFolder folder;
    folder.writeBytes(QStringLiteral("sortilo"), "old program");
    folder.writeBytes(QStringLiteral("模板/a.doc"), "old template");
    folder.writeBytes(QStringLiteral("Setting.lu"), "user settings");
    folder.writeBytes(QStringLiteral("new/sortilo"), "new program");
    folder.writeBytes(QStringLiteral("new/模板/a.doc"), "new template");
    folder.writeBytes(QStringLiteral("new/Setting.lu"), "overwritten settings");
    // ProgramItems decides which names get swapped. Setting.lu is not among them, as the check on
    // Setting.lu after the successful swap shows.
    const QStringList items = ProgramFileSwap::ProgramItems();

    // A failing step (here: an item the backup cannot take, because the backup folder holds a file of
    // that name turned into a folder) puts everything back.
    folder.writeBytes(QStringLiteral("backup1/模板/blocker"), "x");
    // A failed replace returns non-empty text. The lines after it show the old program, the old
    // template and the new copy all where they were.
    EXPECT_FALSE(ProgramFileSwap::replace(folder.file(QStringLiteral("new")), folder.path(),
                                          folder.file(QStringLiteral("backup1")), items)
                     .isEmpty());
    EXPECT_EQ(folder.readBytes(QStringLiteral("sortilo")), QByteArray("old program"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("模板/a.doc")), QByteArray("old template"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("new/sortilo")), QByteArray("new program"));

    // A second run into a fresh backup folder succeeds. The old program ends up in backup2, and
    // the unlisted Setting.lu keeps the user's content.
    EXPECT_EQ(ProgramFileSwap::replace(folder.file(QStringLiteral("new")), folder.path(),
                                       folder.file(QStringLiteral("backup2")), items),
              QString());
    EXPECT_EQ(folder.readBytes(QStringLiteral("sortilo")), QByteArray("new program"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("模板/a.doc")), QByteArray("new template"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("Setting.lu")), QByteArray("user settings"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("backup2/sortilo")), QByteArray("old program"));
}
