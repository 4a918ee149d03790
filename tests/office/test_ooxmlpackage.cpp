/*
 * Exercises OoxmlPackage and PartPrefetch against zip archives built on disk. Helper functions
 * build archives directly through libzip, patch header fields in the raw bytes and read an entry's
 * stored bytes back, so the tests can give the package reader damaged or inconsistent archives it
 * would never write itself. The tests take a package through create, writePart, save, open and
 * readPart, and then through whole-part block reads, read-ahead on a second thread and the
 * piecewise PartPrefetch reader. Each failure is expected to come back as an empty result together
 * with a non-empty error text.
 */
#include "TestSupport.h"
#include "office/OoxmlPackage.h"
#include "office/PartPrefetch.h"

#include <QFile>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Writes a zip with the given entries using libzip directly (entries stored, not compressed,
// so that tests can patch header fields at known places; or deflated when asked for).
QByteArray makeZip(const TempProgramFolder& dir, const QList<QPair<QByteArray, QByteArray>>& entries,
                   zip_int32_t method = ZIP_CM_STORE)
{
    // Every call reuses raw.zip in the same folder, so the archive is read back into the returned
    // bytes before any later call overwrites it.
    const QByteArray path = QFile::encodeName(dir.file(QStringLiteral("raw.zip")));
    QFile::remove(QString::fromUtf8(path));
    int err = 0;
    // The old file is removed and ZIP_TRUNCATE is passed as well, so no entries from an earlier
    // call can carry over.
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        // With a last argument of 0, libzip does not free the buffer and reads it only when
        // zip_close writes the archive. The entries list therefore has to outlive that call, which
        // it does as a parameter.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0);
        // The method is set per entry. ZIP_CM_STORE keeps the data verbatim, so tests can find and
        // patch it by searching the archive bytes.
        zip_set_file_compression(z, zip_uint64_t(index), method, 0);
    }
    // libzip writes the archive only on close, so this one check covers every entry added above.
    EXPECT_EQ(zip_close(z), 0);
    return dir.readBytes(QStringLiteral("raw.zip"));
}

// Writes value little-endian, which is how zip header fields are stored, at offset bytes past
// every occurrence of the 4-byte signature. One call therefore patches the same field in the
// header of each entry. For example, value 4 at offset 24 after the central signature sets bytes
// 24 to 27 of each central header to 04 00 00 00.
void patchUint32(QByteArray& bytes, const char* signature, int offset, quint32 value)
{
    int at = 0;
    // The next search starts 4 bytes past the last match, so the loop always moves forward.
    while ((at = bytes.indexOf(QByteArray(signature, 4), at)) >= 0) {
        for (int i = 0; i < 4; ++i)
            bytes[at + offset + i] = char((value >> (8 * i)) & 0xff);
        at += 4;
    }
}

// The raw (compressed) bytes of an entry as stored in the archive.
QByteArray rawEntry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        // ZIP_FL_COMPRESSED hands out the bytes as stored, without inflating them, so two archives
        // can be compared on their compressed form.
        zip_file_t* f = zip_fopen(z, name, ZIP_FL_COMPRESSED);
        out.resize(qsizetype(st.comp_size));
        if (f) {
            zip_fread(f, out.data(), st.comp_size);
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

// The signatures of a zip local file header and of a central directory header. patchUint32 uses
// them to find the headers whose size and checksum fields the tests change.
const char LocalHeader[] = "PK\x03\x04";
const char CentralHeader[] = "PK\x01\x02";

} // namespace

TEST(OoxmlPackage, WritesAndReadsBackParts)
{
    TempProgramFolder dir;
    OoxmlPackage package = OoxmlPackage::create();
    package.writePart(QStringLiteral("word/document.xml"), "<doc>文字</doc>");
    package.writePart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    package.writePart(QStringLiteral("word/media/a.bin"), QByteArray(5000, 'x'));
    ASSERT_TRUE(package.save(dir.file(QStringLiteral("a.docx"))));

    QString error;
    auto back = OoxmlPackage::open(dir.file(QStringLiteral("a.docx")), &error);
    ASSERT_TRUE(back) << error.toStdString();
    // The content types part comes first after the round trip, although it was written second.
    EXPECT_EQ(back->partNames().first(), QStringLiteral("[Content_Types].xml"));
    EXPECT_EQ(back->partNames().size(), 3);
    EXPECT_EQ(*back->readPart(QStringLiteral("word/document.xml")), QByteArray("<doc>文字</doc>"));
    // A leading slash and different letter case still find the part.
    EXPECT_EQ(*back->readPart(QStringLiteral("/WORD/Document.xml")), QByteArray("<doc>文字</doc>"));
    EXPECT_EQ(back->readPart(QStringLiteral("word/media/a.bin"))->size(), 5000);
    // A missing part gives no bytes and sets the error text.
    EXPECT_FALSE(back->readPart(QStringLiteral("word/missing.xml"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(OoxmlPackage, SavingKeepsUntouchedEntriesByteForByte)
{
    TempProgramFolder dir;
    OoxmlPackage package = OoxmlPackage::create();
    package.writePart(QStringLiteral("[Content_Types].xml"), "<Types/>");
    package.writePart(QStringLiteral("keep.xml"), QByteArray("<keep>") + QByteArray(3000, 'k') + "</keep>");
    package.writePart(QStringLiteral("change.xml"), "<old/>");
    package.writePart(QStringLiteral("drop.xml"), "<drop/>");
    const QString first = dir.file(QStringLiteral("first.xlsx"));
    ASSERT_TRUE(package.save(first));

    auto opened = OoxmlPackage::open(first);
    ASSERT_TRUE(opened);
    opened->writePart(QStringLiteral("change.xml"), "<new/>");
    opened->writePart(QStringLiteral("added.xml"), "<added/>");
    opened->removePart(QStringLiteral("drop.xml"));
    // Saving over the file it was read from works too.
    ASSERT_TRUE(opened->save(first));

    auto back = OoxmlPackage::open(first);
    ASSERT_TRUE(back);
    // The changed part keeps its old place, the added part comes last and the removed part is
    // gone.
    EXPECT_EQ(back->partNames(), (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("keep.xml"),
                                              QStringLiteral("change.xml"), QStringLiteral("added.xml")}));
    EXPECT_EQ(*back->readPart(QStringLiteral("change.xml")), QByteArray("<new/>"));
    EXPECT_FALSE(back->hasPart(QStringLiteral("drop.xml")));

    const QString second = dir.file(QStringLiteral("second.xlsx"));
    ASSERT_TRUE(back->save(second));
    // Comparing the stored, still compressed bytes shows that keep.xml was carried across two
    // saves unchanged. The next line makes sure the comparison was not between two empty results.
    EXPECT_EQ(rawEntry(first, "keep.xml"), rawEntry(second, "keep.xml"));
    EXPECT_FALSE(rawEntry(second, "keep.xml").isEmpty());
    // No temporary files are left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(OoxmlPackage, RefusesBadPackages)
{
    TempProgramFolder dir;
    // A valid two-entry archive from which the damaged cases below are cut or patched.
    const QByteArray good = makeZip(dir, {{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}});

    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    QList<Case> cases;
    cases.append({"empty file", QByteArray()});
    cases.append({"not a zip", QByteArray("just some text, not a package")});
    // Keeping only the first half loses the central directory, which sits at the end.
    cases.append({"truncated", good.left(good.size() / 2)});
    // Dropping the last 10 bytes cuts into the end-of-central-directory record, which is at least
    // 22 bytes long, while every entry stays in place.
    cases.append({"cut before the end record", good.left(good.size() - 10)});
    // Entry names that climb out of the package, directly, through a folder or from the root, must
    // make open itself fail, not only the lookup of that part.
    cases.append({"dot-dot entry", makeZip(dir, {{"[Content_Types].xml", "<Types/>"}, {"../evil.xml", "x"}})});
    cases.append({"nested dot-dot entry", makeZip(dir, {{"xl/../../evil.xml", "x"}})});
    cases.append({"absolute entry", makeZip(dir, {{"/etc/evil.xml", "x"}})});
    QByteArray huge = good;
    patchUint32(huge, CentralHeader, 24, 0x7fffffffu); // declared uncompressed size
    // Both copies of the size field are set, the central one at 24 and the local one at 22, so the
    // headers agree and only the size of about 2 GiB can cause the refusal.
    patchUint32(huge, LocalHeader, 22, 0x7fffffffu);
    cases.append({"oversized declared entry", huge});

    for (const Case& c : cases) {
        // Every case writes to the same file name, replacing the previous case's bytes.
        dir.writeBytes(QStringLiteral("bad.xlsx"), c.bytes);
        QString error;
        auto package = OoxmlPackage::open(dir.file(QStringLiteral("bad.xlsx")), &error);
        EXPECT_FALSE(package) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // A path that does not exist also yields no package.
    EXPECT_FALSE(OoxmlPackage::open(dir.file(QStringLiteral("missing.xlsx"))));
}

TEST(OoxmlPackage, StopsAtTheDeclaredSizeOfAnEntry)
{
    TempProgramFolder dir;
    // The entry is stored, so the 10 bytes 0123456789 sit in the archive as they are and only the
    // declared uncompressed size changes below.
    QByteArray bytes = makeZip(dir, {{"a.xml", "0123456789"}});
    // Claim fewer bytes than stored: the reader must not hand out more than declared, and the
    // checksum then fails.
    patchUint32(bytes, CentralHeader, 24, 4);
    patchUint32(bytes, LocalHeader, 22, 4);
    dir.writeBytes(QStringLiteral("lie.xlsx"), bytes);
    std::optional<OoxmlPackage> package = OoxmlPackage::open(dir.file(QStringLiteral("lie.xlsx")));
    // Open may refuse the archive outright; the checks apply only when it is accepted.
    if (package) {
        QString error;
        const auto part = package->readPart(QStringLiteral("a.xml"), &error);
        // The reader gives either no part or at most the 4 declared bytes of the 10 stored.
        EXPECT_TRUE(!part || part->size() <= 4);
        if (!part) { // the real reason, not the "No error" of the zip library
            EXPECT_TRUE(error.contains(QStringLiteral("a.xml"))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("No error"))) << error.toStdString();
        }
    }
    // Claim more bytes than stored: the entry ends early.
    bytes = makeZip(dir, {{"b.xml", "0123456789"}});
    // The declared 20 is twice the 10 stored bytes, so the reader may return at most those 10 or
    // fail with a message that names the part.
    patchUint32(bytes, CentralHeader, 24, 20);
    patchUint32(bytes, LocalHeader, 22, 20);
    dir.writeBytes(QStringLiteral("short.xlsx"), bytes);
    package = OoxmlPackage::open(dir.file(QStringLiteral("short.xlsx")));
    if (package) {
        QString error;
        const auto part = package->readPart(QStringLiteral("b.xml"), &error);
        EXPECT_TRUE(!part || part->size() <= 10);
        if (!part) {
            EXPECT_TRUE(error.contains(QStringLiteral("b.xml"))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("No error"))) << error.toStdString();
        }
    }
}

// Deflated parts are unpacked whole: the same guards hold, each failure names the part and its reason.
TEST(OoxmlPackage, ChecksDeflatedPartsReadWhole)
{
    TempProgramFolder dir;
    QByteArray data;
    for (int i = 0; data.size() < 100000; ++i)
        data += "<c r=\"A" + QByteArray::number(i) + "\"><v>" + QByteArray::number(i * 7919) + "</v></c>";
    const QByteArray good = makeZip(dir, {{"a.xml", data}}, ZIP_CM_DEFLATE);
    dir.writeBytes(QStringLiteral("good.xlsx"), good);
    std::optional<OoxmlPackage> package = OoxmlPackage::open(dir.file(QStringLiteral("good.xlsx")));
    ASSERT_TRUE(package);
    // readPart returns an optional, so comparing it with the bytes checks both that it is set and
    // what it holds.
    EXPECT_EQ(package->readPart(QStringLiteral("a.xml")), data);
    // The same into a block of its own, deflated or stored.
    std::optional<OoxmlPartBlock> block = package->readLargePart(QStringLiteral("a.xml"));
    ASSERT_TRUE(block);
    // The block exposes its bytes through data() and their length through size, which are copied
    // into a QByteArray for the comparison.
    EXPECT_EQ(QByteArray(block->data(), qsizetype(block->size)), data);
    // The same data stored rather than deflated, to cover the other kind of entry that
    // readLargePart handles.
    dir.writeBytes(QStringLiteral("stored.xlsx"), makeZip(dir, {{"a.xml", data}}));
    std::optional<OoxmlPackage> stored = OoxmlPackage::open(dir.file(QStringLiteral("stored.xlsx")));
    ASSERT_TRUE(stored);
    block = stored->readLargePart(QStringLiteral("a.xml"));
    ASSERT_TRUE(block);
    EXPECT_EQ(QByteArray(block->data(), qsizetype(block->size)), data);
    // Unpacked ahead on a second thread: the same; a part written meanwhile: its new bytes.
    package->readAhead(QStringLiteral("a.xml"), 0, OoxmlPackage::MaxEntrySize);
    // The read-ahead covers the range from 0 up to MaxEntrySize, and readLargePart must then hand
    // out the same bytes as a direct read.
    block = package->readLargePart(QStringLiteral("a.xml"));
    ASSERT_TRUE(block);
    EXPECT_EQ(QByteArray(block->data(), qsizetype(block->size)), data);
    package = OoxmlPackage::open(dir.file(QStringLiteral("good.xlsx")));
    // A fresh package, so the read-ahead started next is the only one for a.xml.
    ASSERT_TRUE(package);
    package->readAhead(QStringLiteral("a.xml"), 0, OoxmlPackage::MaxEntrySize);
    package->writePart(QStringLiteral("a.xml"), "<new/>");
    // The part was written after the read-ahead began, so the new bytes must win over whatever the
    // second thread unpacked.
    block = package->readLargePart(QStringLiteral("a.xml"));
    ASSERT_TRUE(block);
    EXPECT_EQ(QByteArray(block->data(), qsizetype(block->size)), "<new/>");

    struct Case
    {
        const char* what;
        const char* signature;
        int offset;
        quint32 value;
    };
    // The true length, used to declare a size half as large or 100 bytes larger.
    const quint32 size = quint32(data.size());
    // Each case changes one field in both headers. The case without a signature changes one byte
    // of the compressed data instead.
    const Case cases[] = {
        {"declared smaller", CentralHeader, 24, size / 2},
        {"declared larger", CentralHeader, 24, size + 100},
        {"checksum changed", CentralHeader, 16, 0x12345678u},
        {"compressed byte changed", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        QByteArray bytes = good;
        if (c.signature) {
            // In the zip format, central offsets 24 and 16 hold the uncompressed size and the
            // CRC-32.
            patchUint32(bytes, c.signature, c.offset, c.value);
            patchUint32(bytes, LocalHeader, c.offset - 2, c.value); // the local copy sits 2 bytes earlier
        } else {
            // The headers around one deflated entry come to about a hundred bytes, so the byte a
            // third of the way into the archive lies inside the compressed data. XOR with 0x55
            // always changes it.
            bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x55);
        }
        dir.writeBytes(QStringLiteral("bad.xlsx"), bytes);
        package = OoxmlPackage::open(dir.file(QStringLiteral("bad.xlsx")));
        if (!package)
            continue; // refused when opened: fine too
        QString error;
        const std::optional<QByteArray> part = package->readPart(QStringLiteral("a.xml"), &error);
        EXPECT_FALSE(part) << c.what;
        // The message must name the part and give the real cause, not the library's no-error text.
        EXPECT_TRUE(error.contains(QStringLiteral("a.xml"))) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("No error"))) << c.what << ": " << error.toStdString();
        QString blockError;
        EXPECT_FALSE(package->readLargePart(QStringLiteral("a.xml"), &blockError)) << c.what;
        // Both whole-part reads report the same message for the same damage.
        EXPECT_EQ(blockError, error) << c.what;
        package = OoxmlPackage::open(dir.file(QStringLiteral("bad.xlsx")));
        // Reopened, so the read-ahead runs on a package that no earlier read has touched.
        ASSERT_TRUE(package);
        package->readAhead(QStringLiteral("a.xml"), 0, OoxmlPackage::MaxEntrySize);
        blockError.clear();
        EXPECT_FALSE(package->readLargePart(QStringLiteral("a.xml"), &blockError)) << c.what << " (ahead)";
        // The failure found on the second thread reaches readLargePart with the same text as the
        // direct read.
        EXPECT_EQ(blockError, error) << c.what << " (ahead)";
    }
}

TEST(OoxmlPackage, ResolvesRelationshipTargets)
{
    struct Case
    {
        const char* source;
        const char* target;
        const char* expected;
    };
    // Targets resolve against the folder of the source part. A leading slash starts from the
    // package root, and an empty source also means the root. %20 is decoded, . and .. are
    // resolved, and climbing above the root gives an empty name.
    const Case cases[] = {
        {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"xl/worksheets/sheet1.xml", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
        {"", "xl/workbook.xml", "xl/workbook.xml"},
        {"word/document.xml", "media/image%201.png", "word/media/image 1.png"},
        {"word/document.xml", "./media/a.png", "word/media/a.png"},
        {"word/document.xml", "../../../etc/passwd", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OoxmlPackage::resolveTarget(QString::fromUtf8(c.source), QString::fromUtf8(c.target)),
                  QString::fromUtf8(c.expected))
            << c.source << " + " << c.target;
    }
}

// A part read ahead on a second thread arrives whole and in order, whatever the sizes asked for, and a
// damaged entry still ends in an error with its reason.
TEST(PartPrefetch, HandsOutThePartInOrderAndReportsDamage)
{
    TempProgramFolder dir;
    QByteArray data;
    // The data runs a little past three PieceSize lengths, so it spans at least four pieces.
    for (int i = 0; data.size() < 3 * PartPrefetch::PieceSize + 123; ++i)
        data += QByteArray::number(i * 7919) + ',';
    // The entry is stored, so the damaged case below can find the data in the archive by its
    // bytes.
    const QByteArray zip = makeZip(dir, {{"big.xml", data}});
    dir.writeBytes(QStringLiteral("big.xlsx"), zip);
    std::optional<OoxmlPackage> package = OoxmlPackage::open(dir.file(QStringLiteral("big.xlsx")));
    ASSERT_TRUE(package);
    // The read sizes are one byte, an odd 4093, exactly one piece and more than the whole part.
    // Each pattern crosses the piece boundaries differently.
    for (const qint64 ask : {qint64(1), qint64(4093), PartPrefetch::PieceSize, 5 * PartPrefetch::PieceSize}) {
        SCOPED_TRACE(ask);
        // A new reader for each size, so every pass starts at the beginning of the part.
        std::unique_ptr<OoxmlPartReader> reader = package->openPart(QStringLiteral("big.xml"));
        ASSERT_TRUE(reader);
        QByteArray got;
        {
            // The prefetch lives in this block, so it is destroyed before the result is compared.
            PartPrefetch prefetch(*reader);
            QByteArray buffer(qsizetype(ask), '\0');
            qint64 n = 0;
            // read returns the number of bytes copied, 0 at the end of the part and a negative
            // value on error, so the loop stops on either.
            while ((n = prefetch.read(buffer.data(), ask)) > 0)
                got.append(buffer.constData(), qsizetype(n));
            EXPECT_EQ(n, 0);
        }
        EXPECT_EQ(got, data);
    }
    // Stopping early leaves nothing running.
    {
        std::unique_ptr<OoxmlPartReader> reader = package->openPart(QStringLiteral("big.xml"));
        PartPrefetch prefetch(*reader);
        char byte = 0;
        // Only one byte is taken before the prefetch goes out of scope, with most of the part
        // still unread.
        EXPECT_EQ(prefetch.read(&byte, 1), 1);
    }
    // One changed byte in the stored entry: the checksum fails at the end.
    QByteArray damaged = zip;
    // The first 64 bytes of the data locate the stored entry in the archive. Half the data length
    // from there is the middle of the entry.
    const qsizetype at = damaged.indexOf(data.left(64)) + data.size() / 2;
    // The data holds only digits and commas. The byte becomes '2' if it was '1' and '1' otherwise,
    // so it always changes.
    damaged[at] = damaged[at] == '1' ? '2' : '1';
    dir.writeBytes(QStringLiteral("damaged.xlsx"), damaged);
    package = OoxmlPackage::open(dir.file(QStringLiteral("damaged.xlsx")));
    ASSERT_TRUE(package);
    std::unique_ptr<OoxmlPartReader> reader = package->openPart(QStringLiteral("big.xml"));
    ASSERT_TRUE(reader);
    qint64 n = 0;
    {
        PartPrefetch prefetch(*reader);
        QByteArray buffer(4096, '\0');
        // The loop only drains the part; its last return value stays in n.
        while ((n = prefetch.read(buffer.data(), buffer.size())) > 0) {
        }
    }
    // The read returns -1 when the checksum fails at the end, and the reader keeps the reason.
    EXPECT_EQ(n, -1);
    EXPECT_FALSE(reader->error().isEmpty());
}
