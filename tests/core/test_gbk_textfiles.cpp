/*
 * Checks the GBK conversion helpers and the text-file functions built on them. The Gbk tests
 * convert text both ways with toGbk and fromGbk. They cross-check the result against the system
 * iconv table and against characters outside plain GBK, which must be kept rather than turned into
 * question marks. The TextFiles tests write raw bytes into a fresh temporary program folder and
 * read them back through ReadTextFile and ReadListFile, or save text with SaveTextFile and
 * WriteTXTFile. They cover line-break handling, encoding detection for user lists, naming of
 * faulty UTF-8 lines and the error text of failed saves, and LooksLikeText is checked on both text
 * and binary samples.
 */
#include "TestSupport.h"
#include "core/ui/Dialogs.h"
#include "core/Gbk.h"
#include "core/TextFiles.h"

#include <QDir>

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

TEST(Gbk, RoundTripsChineseAndAscii)
{
    const QString text = QStringLiteral("张三 Zhang San 高二(01)班");
    const QByteArray bytes = toGbk(text);
    // The first character must become the two-byte code given here, which shows the output is GBK
    // rather than UTF-8 or UTF-16.
    EXPECT_EQ(bytes.left(2), QByteArray("\xd5\xc5"));
    EXPECT_EQ(fromGbk(bytes), text);
}

TEST(Gbk, EveryGbkFileRoundTripsByteForByte)
{
    // Every two-byte GBK code, every ASCII byte and the two single bytes of code page 936, as one file.
    iconv_t gbk = iconv_open("UTF-16LE", "GBK");
    // iconv_open returns (iconv_t)-1 when the system has no GBK converter, and without it the
    // reference file cannot be built.
    ASSERT_NE(gbk, reinterpret_cast<iconv_t>(-1));
    QByteArray file;
    // Bytes 0x00 to 0x7F are ASCII and stand alone in the file.
    for (int b = 0; b < 0x80; ++b)
        file += char(b);
    file += "\x80\xff";
    // Lead bytes 0x81 to 0xFE with trail bytes 0x40 to 0xFE cover the whole two-byte area: 126 ×
    // 191 = 24066 candidate pairs.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {char(lead), char(trail)};
            // Eight output bytes hold up to four UTF-16 units, more than one input pair can
            // produce.
            char out[8];
            char* src = in;
            char* dst = out;
            size_t inLeft = 2, outLeft = sizeof out;
            // A pair is kept only when iconv decodes it, so pairs with no mapping never enter the
            // file.
            if (iconv(gbk, &src, &inLeft, &dst, &outLeft) != size_t(-1))
                file.append(in, 2);
        }
    }
    iconv_close(gbk);
    // If nearly every pair decodes, the file holds about 48000 bytes. More than 40000 means at
    // least about 20000 pairs were accepted, which rules out a converter that rejects most of the
    // table.
    ASSERT_GT(file.size(), 40000);
    const QString text = fromGbk(file);
    // A replacement character would mean fromGbk had no mapping for some kept bytes, and the round
    // trip below would then lose them.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(toGbk(text), file);
}

TEST(Gbk, RareNamesAreKeptInsteadOfBecomingQuestionMarks)
{
    // 䶮 (U+4DAE) is a GB18030 two-byte code GBK lacks; 𠀾 and an emoji take four bytes; a Korean syllable too.
    for (const QString& name : {QStringLiteral("刘䶮"), QStringLiteral("a\U0001F600b\uAC00c"), QString(QChar(0x2003E)),
                                QStringLiteral("€\uF8F5")}) {
        const QByteArray bytes = toGbk(name);
        // A question mark in the output would mean a character was replaced; none of these names
        // contain one.
        EXPECT_FALSE(bytes.contains('?')) << name.toStdString();
        EXPECT_EQ(fromGbk(bytes), name) << name.toStdString();
        // The bytes must pass isValidGbk unless they hold the single byte 0x80, which the euro
        // sign in the last name produces.
        EXPECT_TRUE(isValidGbk(bytes) || bytes.contains('\x80')) << name.toStdString();
    }
    // U+4DAE must take this two-byte code, not a four-byte sequence.
    EXPECT_EQ(toGbk(QStringLiteral("䶮")), QByteArray("\xfe\x9f"));
    EXPECT_EQ(toGbk(QStringLiteral("€")), QByteArray("\x80")); // code page 936 bytes, not GB18030's A2E3
    // Only broken UTF-16 (a lone surrogate) is replaced.
    EXPECT_EQ(toGbk(QString(QChar(0xD800)) + u'x'), QByteArray("?x"));
    // isInGbk tells whether text fits plain GBK: the common surname does, and U+4DAE does not.
    EXPECT_TRUE(isInGbk(QStringLiteral("张")));
    EXPECT_FALSE(isInGbk(QStringLiteral("䶮")));
}

TEST(Gbk, BrokenInputDecodesWithoutLoss)
{
    // A lone lead byte at the end and a stray 0xFF.
    const QString s = fromGbk(QByteArray("ab\xff" "c\xd5"));
    EXPECT_EQ(s.left(2), QStringLiteral("ab"));
    // Nothing is dropped: 'a', 'b', the stray byte, 'c' and the lone lead byte each become one
    // character, five in all. The literal is split so that the escape \xff does not swallow the
    // 'c'.
    EXPECT_EQ(s.size(), 5);
    // A lead byte with no trail byte after it is not valid GBK.
    EXPECT_FALSE(isValidGbk(QByteArray("\xd5")));
    EXPECT_TRUE(isValidGbk(toGbk(QStringLiteral("李四"))));
}

// gtest builds a new fixture for each test, so each test gets its own TempProgramFolder and never
// sees another test's files.
class TextFilesTest : public ::testing::Test
{
protected:
    TempProgramFolder dir;
};

TEST_F(TextFilesTest, ReadTextFileDropsLeadingEmptyLinesAndFinalBreak)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    };
    // Leading empty lines and one final line break are dropped, inner empty lines stay, lone LF
    // and CR become CR LF, and spaces are kept. For example, "A\r\n\r\n" loses only its last CR LF
    // and reads as "A\r\n".
    const Case cases[] = {
        {"\r\nA\r\nB\r\n", QStringLiteral("A\r\nB")},
        {"A\r\n\r\nB", QStringLiteral("A\r\n\r\nB")},
        {"A\r\n\r\n", QStringLiteral("A\r\n")},
        {"", QString()},
        {"A\nB\rC", QStringLiteral("A\r\nB\r\nC")},
        {"  x  \r\n", QStringLiteral("  x  ")},
    };
    for (const Case& c : cases) {
        // Each pass overwrites the same file, so each case reads only its own bytes.
        dir.writeBytes(QStringLiteral("t.txt"), c.bytes);
        EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("t.txt"))), c.expected) << c.bytes.toStdString();
    }
    // A missing file reads as an empty string instead of failing.
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("missing.txt"))), QString());
}

TEST_F(TextFilesTest, SaveAndWriteGiveTheSameGbkBytes)
{
    const QString text = QStringLiteral("张三\r\n李四");
    ASSERT_TRUE(SaveTextFile(text, dir.file(QStringLiteral("a.txt"))));
    WriteTXTFile(text, dir.file(QStringLiteral("b.txt")), nullptr);
    // Both writers add CR LF after the GBK bytes, and ReadTextFile drops it again, as the last
    // check shows.
    const QByteArray expected = toGbk(text) + "\r\n";
    EXPECT_EQ(dir.readBytes(QStringLiteral("a.txt")), expected);
    EXPECT_EQ(dir.readBytes(QStringLiteral("b.txt")), expected);
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("a.txt"))), text);
}

TEST_F(TextFilesTest, SavingTheSameTextLeavesTheFileAsItIs)
{
    const QString path = dir.file(QStringLiteral("Setting.lu"));
    // Returns the file's inode number, or 0 when stat fails, so a replaced file can be told from
    // one left in place.
    auto inode = [&path] {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    ASSERT_TRUE(SaveTextFile(QStringLiteral("张三"), path));
    const ino_t first = inode();
    ASSERT_TRUE(SaveTextFile(QStringLiteral("张三"), path));
    EXPECT_EQ(inode(), first); // not replaced
    ASSERT_TRUE(SaveTextFile(QStringLiteral("李四"), path));
    // Different text gives the path a new inode, so a changed file is replaced by a new one.
    EXPECT_NE(inode(), first);
    EXPECT_EQ(ReadTextFile(path), QStringLiteral("李四"));
}

TEST_F(TextFilesTest, SaveIntoMissingFolderFailsWithReason)
{
    QString error;
    // The folders no/such do not exist, so the save must fail and fill the error text.
    EXPECT_FALSE(SaveTextFile(QStringLiteral("x"), dir.file(QStringLiteral("no/such/x.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(TextFilesTest, RareNameInASavedListSurvivesAReload)
{
    const QString list = QStringLiteral("张三\r\n刘䶮\r\n王𠀾");
    ASSERT_TRUE(SaveTextFile(list, dir.file(QStringLiteral("名单.txt"))));
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("名单.txt"))), list);
    // ReadListFile detects the encoding itself and must still read back the characters beyond
    // plain GBK without loss.
    EXPECT_EQ(ReadListFile(dir.file(QStringLiteral("名单.txt"))), list);
}

TEST_F(TextFilesTest, UserListEncodingsAreRecognised)
{
    // Builds UTF-16 by hand. Each QChar is split into high and low byte in the order bigEndian
    // asks for, with an optional byte-order mark (FE FF or FF FE). Characters beyond U+FFFF are
    // already two QChars, so they come out as surrogate pairs.
    auto utf16 = [](const QString& text, bool bigEndian, bool mark = true) {
        QByteArray out = !mark ? QByteArray() : bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
        for (QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
        }
        return out;
    };
    const QString names = QStringLiteral("张三\r\n李四\r\nZhang San");
    const QString rare = QStringLiteral("刘䶮\r\n王𠀾");
    const QString uncommon = QStringLiteral("欧阳娜娜\r\n諸葛亮\r\n喆堃");
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString expected;
    };
    // Each case gives the raw bytes of a list file and the text ReadListFile must return; the
    // mark-less UTF-16 cases carry a final CR LF that the reader drops.
    const Case cases[] = {
        {"GBK", toGbk(names), names},
        {"GB18030 rare names", toGbk(rare), rare},
        {"UTF-8 with BOM", "\xef\xbb\xbf" + names.toUtf8(), names},
        {"UTF-8 without BOM", names.toUtf8(), names},
        {"UTF-8 rare names", rare.toUtf8(), rare},
        {"UTF-16LE with BOM", utf16(names, false), names},
        {"UTF-16BE with BOM", utf16(rare, true), rare},
        // Saved without a mark by some editors: never read as GBK.
        {"UTF-16LE without BOM", utf16(uncommon + QStringLiteral("\r\n"), false, false), uncommon},
        {"UTF-16BE without BOM", utf16(uncommon + QStringLiteral("\r\n"), true, false), uncommon},
        {"UTF-16LE without BOM, Latin", utf16(names, false, false), names},
        {"UTF-16LE without BOM, one line of Chinese", utf16(QStringLiteral("欧阳娜娜諸葛亮喆堃"), false, false),
         QStringLiteral("欧阳娜娜諸葛亮喆堃")},
        {"UTF-16BE without BOM, one line of Chinese", utf16(QStringLiteral("欧阳娜娜諸葛亮喆堃"), true, false),
         QStringLiteral("欧阳娜娜諸葛亮喆堃")},
        {"ASCII", "a\r\nb", QStringLiteral("a\r\nb")},
        // GBK bytes that happen to be valid UTF-8 (CD AC D1 A7 would read as two Cyrillic-range letters).
        {"GBK passing as UTF-8", toGbk(QStringLiteral("同学\r\n张三")), QStringLiteral("同学\r\n张三")},
        {"UTF-8 European names", QStringLiteral("José\r\nZoë").toUtf8(), QStringLiteral("José\r\nZoë")},
    };
    for (const Case& c : cases) {
        dir.writeBytes(QStringLiteral("list.txt"), c.bytes);
        EXPECT_EQ(ReadListFile(dir.file(QStringLiteral("list.txt"))), c.expected) << c.what;
        // Every list ReadListFile accepts must also pass LooksLikeText, so no accepted list is
        // rejected as binary.
        EXPECT_TRUE(LooksLikeText(c.bytes)) << c.what;
    }
    // The program's own files keep their code page, even where the bytes would pass as UTF-8.
    dir.writeBytes(QStringLiteral("own.dat"), "\xc2\xa9\r\n");
    // ReadTextFile does no detection: these two bytes, valid as UTF-8, are still decoded as GBK.
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("own.dat"))), fromGbk("\xc2\xa9"));
}

// A UTF-8 list with a few bytes that do not belong stays UTF-8: only those bytes read as U+FFFD, and the
// lines that hold them are named (as an editor counts them). Text in the code page is not taken for it.
TEST_F(TextFilesTest, Utf8WithAFewBadBytesStaysUtf8AndNamesTheLines)
{
    QStringList names;
    for (const char* name : {"欧阳娜娜", "諸葛亮", "喆堃", "张三", "李四", "王五", "赵六", "孙七", "周八", "吴九"})
        names.append(QString::fromUtf8(name));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString expected;
        QList<int> lines;
    };
    // Appends the line end after every line, the last one included.
    auto join = [](const QList<QByteArray>& lines, const char* end) {
        QByteArray out;
        for (const QByteArray& line : lines)
            out += line + end;
        return out;
    };
    QList<QByteArray> utf8;
    for (const QString& n : names)
        utf8.append(n.toUtf8());
    QList<QByteArray> broken = utf8;
    broken[2] += "\xff";                   // a stray byte after 喆堃 (line 3)
    broken[6] = broken[6].left(4);         // 孙七 cut inside its second character (line 7)
    QStringList shown = names;
    // The stray byte shows as one U+FFFD after the name.
    shown[2] += QChar(0xFFFD);
    // The first character stays, and the cut second character becomes a single U+FFFD.
    shown[6] = shown[6].left(1) + QChar(0xFFFD);
    // Lines count from the file's first line, so the empty first line in the LF case moves 3 and 7
    // to 4 and 8. A byte-order mark does not add a line.
    const Case cases[] = {
        {"CR LF", join(broken, "\r\n"), shown.join(QStringLiteral("\r\n")), {3, 7}},
        {"LF, after an empty first line", "\n" + join(broken, "\n"), shown.join(QStringLiteral("\r\n")), {4, 8}},
        {"with a byte-order mark", "\xef\xbb\xbf" + join(broken, "\r\n"), shown.join(QStringLiteral("\r\n")), {3, 7}},
        {"clean UTF-8", join(utf8, "\r\n"), names.join(QStringLiteral("\r\n")), {}},
        {"GBK", toGbk(names.join(QStringLiteral("\r\n"))), names.join(QStringLiteral("\r\n")), {}},
    };
    for (const Case& c : cases) {
        dir.writeBytes(QStringLiteral("list.txt"), c.bytes);
        // The list starts with a dummy value, which proves that ReadListFile replaces it and
        // clears it when no line is faulty.
        QList<int> lines{99};
        EXPECT_EQ(ReadListFile(dir.file(QStringLiteral("list.txt")), &lines), c.expected) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    // FaultyLinesText builds the message from the file path and the line numbers, joined with the
    // Chinese enumeration comma.
    const QString message = FaultyLinesText(dir.file(QStringLiteral("list.txt")), {3, 7});
    EXPECT_TRUE(message.contains(QStringLiteral("第 3、7 行"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("list.txt"))) << message.toStdString();
}

// A long list in the code page holds many byte pairs that pass as UTF-8 characters; it still reads as
// the code page, however many such pairs there are.
TEST_F(TextFilesTest, LongCodePageListIsNotTakenForBrokenUtf8)
{
    QString text;
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红娥玲芬燕");
    // Two thousand three-character names give many GBK byte pairs that could pass as UTF-8.
    for (int i = 0; i < 2000; ++i)
        text += QString(surnames[i % surnames.size()]) + given[(i * 7) % given.size()] + given[(i * 13) % given.size()] +
                QStringLiteral("\r\n");
    // Drops the last CR LF, which ReadListFile drops anyway, so the text equals what is read back.
    text.chop(2);
    dir.writeBytes(QStringLiteral("list.txt"), toGbk(text));
    QList<int> lines;
    EXPECT_EQ(ReadListFile(dir.file(QStringLiteral("list.txt")), &lines), text);
    // No faulty lines are reported, so the file was not read as UTF-8.
    EXPECT_TRUE(lines.isEmpty());
}

TEST(TextDetection, BinaryIsNotText)
{
    // The zip and PNG headers hold NUL bytes and the third sample holds the control bytes 1 and 2.
    // Its literal is split so that \x02 does not run into "cd".
    const QByteArray cases[] = {
        QByteArray("PK\x03\x04\x14\x00\x06\x00", 8),           // a zip (docx, xlsx)
        QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16), // a picture
        QByteArray("ab\x01\x02"
                   "cd"),                       // control characters
        QByteArray("\xd5\xc5\xff\xfe\x80\x81"), // bytes no encoding knows
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(LooksLikeText(bytes)) << bytes.toHex().toStdString();
    // Empty input counts as text.
    EXPECT_TRUE(LooksLikeText(QByteArray()));
    // Tab, CR, LF and form feed are control characters that text may hold.
    EXPECT_TRUE(LooksLikeText("a\tb\r\nc\f"));
}

TEST_F(TextFilesTest, FailedWriteNamesTheFileInChinese)
{
    // A folder created at the file's path makes opening it for writing fail.
    QDir().mkpath(dir.file(QStringLiteral("Setting.lu")));
    QString error;
    EXPECT_FALSE(SaveTextFile(QStringLiteral("x"), dir.file(QStringLiteral("Setting.lu")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("文件“"))) << error.toStdString();
    EXPECT_TRUE(error.contains(dir.file(QStringLiteral("Setting.lu")))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("未能保存"))) << error.toStdString();

    error.clear();
    // WriteTXTFile reports through the same kind of error argument, and its message names the file
    // too.
    EXPECT_FALSE(WriteTXTFile(QStringLiteral("x"), dir.file(QStringLiteral("Setting.lu")), &error));
    ASSERT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("Setting.lu")));
}
