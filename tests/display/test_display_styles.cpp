/*
 * Checks the display settings files and the font helpers, mostly with no window at all. Each file
 * test works in its own TempProgramFolder, writes raw CRLF bytes or saves through the API, then
 * compares what load() returns or what ends up on disk. FontSet.dat holds six lines in this order:
 * bold, italic, name in GBK, size, strikeout, underline. TXTColorSet.dat holds two colour numbers,
 * the scroll colour and then the flash colour, in BGR byte order. DisplayFont tests cover size
 * steps and the mapping of Windows Chinese family names to installed families. The last test fills
 * a small disk and expects each save to fail with its file named and the old files left unchanged.
 */
#include "TestSupport.h"
#include "core/Gbk.h"
#include "display/DisplayFont.h"
#include "display/FontSetFile.h"
#include "display/SoundSetFile.h"
#include "display/TextColorSetFile.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a QString from a UTF-16 literal, so the Chinese names in the tests do not depend on how
// narrow string literals are encoded.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Font lookups need a GUI application; no display is needed for them.
void ensureGuiApp()
{
    // A platform chosen by the caller is kept; only an unset one falls back to the offscreen
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are static and stay valid as long
    // as the application, which is created once and is never deleted.
    static int argc = 1;
    static char name[] = "sortilo-test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// Each line, the last one included, is followed by CRLF, as the program's own files are written.
QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// ---- FontSet.dat --------------------------------------------------------------------------------

TEST(FontSetFile, MissingFileKeepsTheDesignFont)
{
    TempProgramFolder folder;
    int lines = -1;
    // The third argument reports how many lines were read: 0 for a missing file, which returns the
    // base font passed in unchanged.
    const DisplayFont font = FontSetFile::load(FontSetFile::defaultPath(), DisplayFont(), &lines);
    EXPECT_EQ(font, DisplayFont());
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(font.name, q(u"宋体"));
    EXPECT_EQ(font.size, 80);
}

TEST(FontSetFile, BoldItalicFontSurvivesARestart)
{
    TempProgramFolder folder;
    DisplayFont font;
    font.bold = true;
    font.italic = true;
    font.name = q(u"黑体");
    font.size = 36;
    ASSERT_TRUE(FontSetFile::save(font));
    // Lines 1 and 2 hold -1; the name stays as given, in GBK.
    EXPECT_EQ(folder.readBytes(QStringLiteral("FontSet.dat")),
              QByteArray("-1\r\n-1\r\n") + toGbk(q(u"黑体")) + QByteArray("\r\n36\r\n0\r\n0\r\n"));
    EXPECT_EQ(FontSetFile::load(), font);
}

TEST(FontSetFile, EveryFieldRoundTrips)
{
    TempProgramFolder folder;
    // Aggregate order follows the file: bold, italic, name, size, strikeout, underline; a
    // fractional size such as 10.5 must round-trip too.
    DisplayFont font{false, true, QStringLiteral("WenQuanYi Micro Hei"), 10.5, true, true};
    ASSERT_TRUE(FontSetFile::save(font));
    EXPECT_EQ(FontSetFile::load(), font);
}

struct SizeCase
{
    const char* line;
    double size;
};

TEST(FontSetFile, SizesOutsideOneTo2160LoadAs80)
{
    // Only sizes from 1 to 2160 are kept; anything else, including text with no number and an
    // overflowing 1E400, loads as 80. A leading number is enough ("36 pt" gives 36), and an &H
    // prefix is read as hex: &H20 is 32.
    const SizeCase cases[] = {{"0", 80},     {"5000", 80},  {"2161", 80}, {"-3", 80},     {"0.5", 80},
                              {"abc", 80},   {"", 80},      {"1", 1},     {"2160", 2160}, {"12.5", 12.5},
                              {"36 pt", 36}, {"1E400", 80}, {"&H20", 32}};
    for (const SizeCase& c : cases) {
        TempProgramFolder folder;
        // A fresh folder for each case, so no case reads the file left by the one before.
        folder.writeBytes(QStringLiteral("FontSet.dat"), crlf({"0", "0", "Arial", c.line, "0", "0"}));
        EXPECT_EQ(FontSetFile::load().size, c.size) << c.line;
    }
}

TEST(FontSetFile, EmptyNameLoadsSongTi)
{
    TempProgramFolder folder;
    // An empty name falls back to the default name, while the other lines are still read: "-1"
    // sets bold and 40 is a valid size.
    folder.writeBytes(QStringLiteral("FontSet.dat"), crlf({"-1", "0", "", "40", "0", "0"}));
    const DisplayFont font = FontSetFile::load();
    EXPECT_EQ(font.name, q(u"宋体"));
    EXPECT_TRUE(font.bold);
    EXPECT_EQ(font.size, 40);
}

TEST(FontSetFile, NonZeroFlagsAreSet)
{
    TempProgramFolder folder;
    // Any non-zero leading number sets a flag, 1, -1 and 7 alike; "True" has no leading number and
    // counts as 0.
    folder.writeBytes(QStringLiteral("FontSet.dat"), crlf({"1", "-1", "x", "9", "7", "True"}));
    const DisplayFont font = FontSetFile::load();
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(font.italic);
    EXPECT_TRUE(font.strikeout);
    EXPECT_FALSE(font.underline); // no leading number: 0
}

TEST(FontSetFile, ReadingStopsAtTheFirstMissingLine)
{
    // Every field of the base differs from what the file holds, so each check below shows whether
    // that field came from the file or from the base.
    DisplayFont base{true, true, QStringLiteral("Base"), 33, true, true};
    struct Case
    {
        QByteArray bytes;
        int lines;
    };
    // The count stops at the first missing line; a last line with no line break still counts (4),
    // and lines after the sixth are not read, so the count is at most 6.
    const Case cases[] = {
        {crlf({"0"}), 1},
        {crlf({"0", "0"}), 2},
        {crlf({"0", "0", "Arial"}), 3},
        {QByteArray("0\r\n0\r\nArial\r\n12"), 4}, // no line break after the last line
        {crlf({"0", "0", "Arial", "12", "0"}), 5},
        {crlf({"0", "0", "Arial", "12", "0", "0", "extra", "lines"}), 6},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        folder.writeBytes(QStringLiteral("FontSet.dat"), c.bytes);
        int lines = -1;
        const DisplayFont font = FontSetFile::load(FontSetFile::defaultPath(), base, &lines);
        EXPECT_EQ(lines, c.lines);
        const DisplayFont read{false, false, QStringLiteral("Arial"), 12, false, false};
        // Fields up to the reported count come from the file, and every later field keeps the base
        // value.
        EXPECT_EQ(font.bold, lines >= 1 ? read.bold : base.bold);
        EXPECT_EQ(font.italic, lines >= 2 ? read.italic : base.italic);
        EXPECT_EQ(font.name, lines >= 3 ? read.name : base.name);
        EXPECT_EQ(font.size, lines >= 4 ? read.size : base.size);
        EXPECT_EQ(font.strikeout, lines >= 5 ? read.strikeout : base.strikeout);
        EXPECT_EQ(font.underline, lines >= 6 ? read.underline : base.underline);
    }
}

TEST(FontSetFile, BadFilesGiveTheDefaults)
{
    const QByteArray binary = QByteArray::fromHex("00ff10fe8081ff00deadbeef0d0a00ff");
    const QByteArray utf8Name = crlf({"0", "0", "\xE9\xBB\x91\xE4\xBD\x93", "20", "0", "0"});
    const QByteArray badGbk = crlf({"0", "0", "\xFF\xFE\x80", "20", "0", "0"});
    const QByteArray controlName = crlf({"0", "0",
                                         "a\x01"
                                         "b",
                                         "20", "0", "0"});
    const QByteArray huge(200 * 1024, '7');

    struct Case
    {
        QByteArray bytes;
        QString name;
        double size;
    };
    // Every case expects bold false. A name with a control character or an invalid GBK sequence
    // falls back to the default name, while the size line after it (20) is still read.
    const Case cases[] = {
        {QByteArray(), q(u"宋体"), 80},
        {QByteArray("\r\n\r\n"), q(u"宋体"), 80},
        {binary, q(u"宋体"), 80},
        {badGbk, q(u"宋体"), 20},
        {controlName, q(u"宋体"), 20},
        {huge, q(u"宋体"), 80},
        // UTF-8 read as GBK gives other characters: a name that no font has, drawn with the
        // fallback family; no crash.
        {utf8Name, fromGbk(QByteArray("\xE9\xBB\x91\xE4\xBD\x93")), 20},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        folder.writeBytes(QStringLiteral("FontSet.dat"), c.bytes);
        const DisplayFont font = FontSetFile::load();
        EXPECT_EQ(font.name, c.name);
        EXPECT_EQ(font.size, c.size);
        EXPECT_FALSE(font.bold);
    }
}

TEST(FontSetFile, AFolderInTheWayIsReportedNotCrashed)
{
    TempProgramFolder folder;
    // A folder named FontSet.dat stands where the file should be: load gives the defaults, and
    // save must fail with a message instead of crashing.
    folder.writeBytes(QStringLiteral("FontSet.dat/x"), "x");
    EXPECT_EQ(FontSetFile::load(), DisplayFont());
    QString error;
    EXPECT_FALSE(FontSetFile::save(DisplayFont(), FontSetFile::defaultPath(), &error));
    EXPECT_FALSE(error.isEmpty());
}

// ---- Size steps ---------------------------------------------------------------------------------

TEST(DisplayFont, SizeStepsStayWithin5And350)
{
    struct Case
    {
        double current;
        int index;
        std::optional<int> result;
    };
    // Worked cases: 80 gives 85 or 75; 346 + 5 = 351 and 9 - 5 = 4 fall outside; 10.5 + 5 = 15.5
    // and 11.5 + 5 = 16.5 both round to the even 16; 0 + 5 = 5 is allowed, but 2000 - 5 = 1995 is
    // not.
    const Case cases[] = {
        {80, 0, 85},
        {80, 1, 75},
        {350, 0, std::nullopt},
        {345, 0, 350},
        {5, 1, std::nullopt},
        {10, 1, 5},
        {9, 1, std::nullopt},
        {346, 0, std::nullopt},
        {10.5, 0, 16}, // 15.5 to even
        {11.5, 0, 16},
        {2000, 1, std::nullopt},
        {0, 0, 5},
        {80, 2, std::nullopt},
        {80, -1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFont::steppedSize(c.current, c.index), c.result) << c.current << " index " << c.index;
}

// ---- Font families --------------------------------------------------------------------------------

TEST(DisplayFont, WindowsChineseNamesMapToInstalledFamiliesOfTheirStyle)
{
    // resolveFamily gets every installed family and, separately, the ones that write Chinese, so
    // mapping by style never depends on the fonts this machine actually has.
    const QStringList installed = {QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN"),
                                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Serif CJK SC")};
    const QStringList chinese = {QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Micro Hei"),
                                 QStringLiteral("Noto Serif CJK SC")};
    struct Case
    {
        QString name;
        QString family;
    };
    // Serif names (宋体, simsun, 新宋体, 仿宋, 楷体) go to the serif Chinese family and sans names (黑体,
    // 微软雅黑, Microsoft YaHei) to the sans one. An installed name is matched without regard to case
    // and returned as spelled in the list; an unknown or empty name is treated like 宋体.
    const Case cases[] = {
        {q(u"宋体"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("simsun"), QStringLiteral("AR PL UMing CN")},
        {q(u"新宋体"), QStringLiteral("AR PL UMing CN")},
        {q(u"仿宋"), QStringLiteral("AR PL UMing CN")},
        {q(u"楷体"), QStringLiteral("AR PL UMing CN")}, // no Kai family here: the serif one
        {q(u"黑体"), QStringLiteral("WenQuanYi Micro Hei")},
        {q(u"微软雅黑"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei")},
        {QStringLiteral("dejavu sans"), QStringLiteral("DejaVu Sans")},      // installed: kept, as spelled there
        {QStringLiteral("Comic Sans MS"), QStringLiteral("AR PL UMing CN")}, // not installed: like 宋体
        {QString(), QStringLiteral("AR PL UMing CN")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayFont::resolveFamily(c.name, installed, chinese), c.family) << c.name.toStdString();
}

TEST(DisplayFont, FamilyFallbacks)
{
    const QStringList onlyNoto = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")};
    // With two Noto families both present, the serif one stands in for 宋体 and the sans one for 黑体.
    EXPECT_EQ(DisplayFont::resolveFamily(q(u"宋体"), onlyNoto, onlyNoto), QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(DisplayFont::resolveFamily(q(u"黑体"), onlyNoto, onlyNoto), QStringLiteral("Noto Sans CJK SC"));

    // Only a sans family: 宋体 takes it rather than a font without Chinese.
    const QStringList onlyHei = {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")};
    EXPECT_EQ(DisplayFont::resolveFamily(q(u"宋体"), onlyHei, {}), QStringLiteral("WenQuanYi Micro Hei"));

    // An unknown Chinese family is the last resort.
    const QStringList other = {QStringLiteral("DejaVu Sans"), QStringLiteral("Some CJK")};
    EXPECT_EQ(DisplayFont::resolveFamily(q(u"黑体"), other, {QStringLiteral("Some CJK")}), QStringLiteral("Some CJK"));

    // Nothing writes Chinese: the name itself, for the font system's own substitution.
    EXPECT_EQ(DisplayFont::resolveFamily(q(u"宋体"), {QStringLiteral("DejaVu Sans")}, {}), q(u"宋体"));
}

TEST(DisplayFont, SongTiDrawsWithAnInstalledChineseFontAndStaysSongTiInTheFile)
{
    ensureGuiApp();
    TempProgramFolder folder;
    DisplayFont font;
    font.bold = true;
    font.size = 42;
    // The default DisplayFont, with bold and size changed, must keep both in the QFont; its family
    // is checked only where a Chinese font is installed.
    const QFont qfont = font.toQFont();
    EXPECT_EQ(qfont.pointSizeF(), 42);
    EXPECT_TRUE(qfont.bold());
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (chinese.isEmpty())
        GTEST_SKIP() << "no Chinese font installed";
    EXPECT_TRUE(chinese.contains(qfont.family())) << qfont.family().toStdString();
    // Either the font system matched the family exactly, or the family it actually draws with is
    // still a Chinese one.
    EXPECT_TRUE(QFontInfo(qfont).exactMatch() || chinese.contains(QFontInfo(qfont).family()));

    // The font dialog hands back the local family: the file keeps the name the user knows.
    const DisplayFont chosen = DisplayFont::fromQFont(qfont, font.name);
    EXPECT_EQ(chosen.name, q(u"宋体"));
    EXPECT_TRUE(chosen.bold);
    EXPECT_EQ(chosen.size, 42);
    ASSERT_TRUE(FontSetFile::save(chosen));
    EXPECT_EQ(FontSetFile::load().name, q(u"宋体"));

    // Another family chosen: that family's name is stored.
    QFont other = qfont;
    other.setFamily(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(DisplayFont::fromQFont(other, font.name).name, QStringLiteral("DejaVu Sans"));
}

// ---- TXTColorSet.dat ----------------------------------------------------------------------------

TEST(TextColorSetFile, ColourOrderConversions)
{
    // bgrToRgb and rgbToBgr swap the low and high bytes and keep the middle one: 0x123456 becomes
    // 0x563412.
    EXPECT_EQ(TextColorSetFile::bgrToRgb(0xFF0000), 0x0000FFu); // &HFF0000 is blue
    EXPECT_EQ(TextColorSetFile::bgrToRgb(255), 0xFF0000u);      // 255 is red
    EXPECT_EQ(TextColorSetFile::rgbToBgr(0x123456), 0x563412u);
    EXPECT_EQ(TextColorSetFile::colorFromBgr(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(TextColorSetFile::bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

TEST(TextColorSetFile, MissingOrShortFilesGiveTheDefaultsAndAreWritten)
{
    // The defaults as written: 16777215 (0xFFFFFF, white) for scroll and 255, which is red in BGR
    // order, for flash.
    const QByteArray defaults("16777215\r\n255\r\n");
    // No file, an empty file, only one line, empty lines or a single zero byte: each one counts as
    // too short or unreadable.
    const std::optional<QByteArray> contents[] = {std::nullopt, QByteArray(), QByteArray("123\r\n"),
                                                  QByteArray("\r\n\r\n\r\n"), QByteArray::fromHex("00")};
    for (const std::optional<QByteArray>& bytes : contents) {
        TempProgramFolder folder;
        if (bytes)
            folder.writeBytes(QStringLiteral("TXTColorSet.dat"), *bytes);
        bool wrote = false;
        const TextColors colors = TextColorSetFile::load(TextColorSetFile::defaultPath(), &wrote);
        EXPECT_EQ(colors, TextColors());
        EXPECT_EQ(colors.scroll, 0xFFFFFFu);
        EXPECT_EQ(colors.flash, 0xFF0000u);
        // load() reports through its second argument that it wrote the defaults, and the file now
        // holds exactly those two lines.
        EXPECT_TRUE(wrote);
        EXPECT_EQ(folder.readBytes(QStringLiteral("TXTColorSet.dat")), defaults);
    }
}

TEST(TextColorSetFile, ValuesAreReadAsNumbersInBgrOrder)
{
    struct Case
    {
        QByteArray bytes;
        quint32 scroll, flash;
    };
    // The worked values are traced in BGR order: 16711680 is 0xFF0000 and loads as blue 0x0000FF;
    // 254.6 rounds to 255 and gives red; -5 and 99999999 lie outside 0..0xFFFFFF, so each line
    // takes its own default; "12 apples" gives 12, which is 0x0C0000 in RGB; &HFF is 255, red.
    const Case cases[] = {
        {"16711680\r\n65280\r\n", 0x0000FF, 0x00FF00},
        {"255\r\n16711680", 0xFF0000, 0x0000FF},
        {"x\r\ny\r\n", 0x000000, 0x000000},                    // no number: 0, black
        {"254.6\r\n0.4\r\n", 0xFF0000, 0x000000},              // rounded
        {"-5\r\n99999999\r\n", 0xFFFFFF, 0xFF0000},            // no colour: that line's default
        {"12 apples\r\n&HFF\r\nmore\r\n", 0x0C0000, 0xFF0000}, // the leading number; extra lines ignored
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        folder.writeBytes(QStringLiteral("TXTColorSet.dat"), c.bytes);
        bool wrote = true;
        const TextColors colors = TextColorSetFile::load(TextColorSetFile::defaultPath(), &wrote);
        EXPECT_EQ(colors.scroll, c.scroll) << c.bytes.constData();
        EXPECT_EQ(colors.flash, c.flash) << c.bytes.constData();
        // A file with two readable lines is never rewritten, even when its values were replaced by
        // defaults.
        EXPECT_FALSE(wrote);
        EXPECT_EQ(folder.readBytes(QStringLiteral("TXTColorSet.dat")), c.bytes); // left as it was
    }
}

TEST(TextColorSetFile, RoundTrip)
{
    TempProgramFolder folder;
    const TextColors colors{0x336699, 0x00FF7F};
    ASSERT_TRUE(TextColorSetFile::save(colors));
    EXPECT_EQ(folder.readBytes(QStringLiteral("TXTColorSet.dat")),
              QByteArray::number(0x996633) + "\r\n" + QByteArray::number(0x7FFF00) + "\r\n");
    EXPECT_EQ(TextColorSetFile::load(), colors);
}

} // namespace

// ---- Full disk ----------------------------------------------------------------------------------

TEST(DisplayFilesOnAFullDisk, OldFilesStayAndTheFailureNamesTheFile)
{
    // A folder on a small disk that can fill up; where one cannot be mounted, the test is skipped
    // with the reason.
    SmallDiskProgramFolder disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    DisplayFont font;
    font.name = q(u"宋体");
    font.size = 40;
    // The first saves happen while there is still room, so each file has known bytes before the
    // disk is filled.
    ASSERT_TRUE(FontSetFile::save(font));
    ASSERT_TRUE(TextColorSetFile::save(TextColors()));
    ASSERT_TRUE(SoundSetFile::save(q(u"无声")));
    const QByteArray fontBytes = disk.readBytes(QStringLiteral("FontSet.dat"));
    const QByteArray colorBytes = disk.readBytes(QStringLiteral("TXTColorSet.dat"));
    const QByteArray soundBytes = disk.readBytes(QStringLiteral("SoundSet.dat"));
    disk.fill();
    // The file list taken after filling; it must not change, so a failed save may leave no extra
    // file behind.
    const QStringList files = disk.allFiles();

    font.size = 12;
    QString error;
    EXPECT_FALSE(FontSetFile::save(font, FontSetFile::defaultPath(), &error));
    // The error must name the file and contain 磁盘.
    EXPECT_TRUE(error.contains(QStringLiteral("FontSet.dat")) && error.contains(q(u"磁盘"))) << error.toStdString();
    EXPECT_FALSE(TextColorSetFile::save({0x123456, 0x654321}, TextColorSetFile::defaultPath(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("TXTColorSet.dat"))) << error.toStdString();
    EXPECT_FALSE(SoundSetFile::save(q(u"有声"), SoundSetFile::defaultPath(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("SoundSet.dat"))) << error.toStdString();

    // After the failed saves, each file still holds the bytes from the successful save.
    EXPECT_EQ(disk.readBytes(QStringLiteral("FontSet.dat")), fontBytes);
    EXPECT_EQ(disk.readBytes(QStringLiteral("TXTColorSet.dat")), colorBytes);
    EXPECT_EQ(disk.readBytes(QStringLiteral("SoundSet.dat")), soundBytes);
    EXPECT_EQ(disk.allFiles(), files);
}
