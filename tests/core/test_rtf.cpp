/*
 * Tests the Rtf module. Rtf::write turns colour runs into ASCII-only RTF using code page 936, a
 * GBK font and a colour table. Rtf::read turns RTF, or plain text, back into RtfRuns of text with
 * an optional 0xRRGGBB colour, and plainText joins the lines with CR LF. The reader is checked
 * against its own output, hand-written documents from other writers, malformed, truncated, deeply
 * nested and non-RTF input. When soffice is installed, LibreOffice converts files in both
 * directions. The tests also cover file saving and loading and the import filter, loadForImport.
 */
#include "core/Gbk.h"
#include "core/Rtf.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// Colours are 0xRRGGBB, matching a colour-table entry such as \red255\green0\blue0.
constexpr quint32 Red = 0xFF0000;
constexpr quint32 Blue = 0x0000FF;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Adjacent runs of one colour joined, empty runs dropped, line breaks as '\n': the form the reader returns.
RtfRuns normalized(const RtfRuns& runs)
{
    RtfRuns out;
    for (RtfRun run : runs) {
        run.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (run.text.isEmpty())
            continue;
        if (!out.isEmpty() && out.last().color == run.color)
            out.last().text += run.text;
        else
            out.append(run);
    }
    return out;
}

// Renders runs as "[colour]text|" so a failed comparison prints readable output. "-" marks no
// colour, which keeps black ("0") distinct from none.
std::string describe(const RtfRuns& runs)
{
    std::string s;
    for (const RtfRun& r : runs) {
        s += "[" + (r.color ? QString::number(*r.color, 16).toStdString() : std::string("-")) + "]";
        s += r.text.toStdString();
        s += "|";
    }
    return s;
}

} // namespace

TEST(RtfWriter, WritesGbkBytesCodePageAndCjkFont)
{
    const QByteArray rtf = Rtf::write({{u("张三"), std::nullopt}, {u("\n李四"), Red}});
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(rtf.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;")); // 宋体
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}"));
    // The colour switch \cf1 comes before the \par that the red run's leading newline produces.
    // Every line, including the last, ends with \par and CR LF.
    EXPECT_TRUE(rtf.contains("\\'d5\\'c5\\'c8\\'fd\\cf1 \\par\r\n\\'c0\\'ee\\'cb\\'c4\\par\r\n}"));
    // Outside GBK: the Unicode value of each UTF-16 unit with '?' as the fallback.
    EXPECT_TRUE(Rtf::write({{u("😀"), std::nullopt}}).contains("\\u-10179?\\u-8704?"));
    // Nothing but ASCII and escapes in the file.
    for (char c : rtf)
        EXPECT_LT(uchar(c), 0x80);
}

TEST(RtfWriter, EmptyListWritesAnEmptyDocument)
{
    const QByteArray rtf = Rtf::write({});
    EXPECT_FALSE(rtf.contains("\\par\r\n"));
    // A document with no paragraph marks reads back as no runs at all.
    EXPECT_TRUE(Rtf::read(rtf).isEmpty());
}

TEST(RtfRoundTrip, OwnFileReadsBackIdentically)
{
    // Covers RTF special characters (braces, backslash, tab), trailing and lone newlines, edge
    // spaces, characters outside GBK, and black versus no colour.
    const QList<RtfRuns> cases = {
        {{u("张三\n李四\n王五"), std::nullopt}},
        {{u("张三\n"), std::nullopt}, {u("李四"), Red}, {u("\n"), std::nullopt}, {u("王五"), Blue}},
        {{u("a{b}c\\d\te"), std::nullopt}, {u("\n\n"), Red}, {u("x"), std::nullopt}},
        {{u("末尾空行\n"), std::nullopt}},
        {{u("\n"), std::nullopt}},
        {{u(" 前后空格 "), Red}},
        {{u("😀 é ß ¥ € 丂 〇 ㄅ"), 0x123456}},
        {{u("Zhang San\nzhang san"), 0x000000}, {u("\nli si"), std::nullopt}},
    };
    for (const RtfRuns& runs : cases) {
        const RtfRuns back = Rtf::read(Rtf::write(runs));
        // The expected value is normalized because the reader merges same-coloured runs and
        // returns LF line breaks.
        EXPECT_EQ(describe(back), describe(normalized(runs)));
    }
}

TEST(RtfRoundTrip, FileSaveAndLoad)
{
    TempProgramFolder folder;
    const RtfRuns runs = {{u("张三\n"), std::nullopt}, {u("李四"), Red}};
    ASSERT_TRUE(Rtf::save(folder.file(QStringLiteral("pingbi.dat")), runs));
    bool ok = false;
    EXPECT_EQ(Rtf::load(folder.file(QStringLiteral("pingbi.dat")), &ok), runs);
    EXPECT_TRUE(ok);
    // plainText joins the lines with CR LF and adds no trailing break.
    EXPECT_EQ(Rtf::plainText(runs), u("张三\r\n李四"));

    // A missing file yields no runs and clears ok.
    EXPECT_TRUE(Rtf::load(folder.file(QStringLiteral("missing.dat")), &ok).isEmpty());
    EXPECT_FALSE(ok);
    // A folder where the file should be: reported, nothing written.
    QDir().mkpath(folder.file(QStringLiteral("dir.rtf")));
    QString error;
    EXPECT_FALSE(Rtf::save(folder.file(QStringLiteral("dir.rtf")), runs, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(RtfReader, PlainTextOfDocumentsFromOtherWriters)
{
    struct Case
    {
        const char* name;
        QByteArray rtf;
        const char* text; // UTF-8, lines with CR LF
    };
    const QList<Case> cases = {
        {"wordpad",
         "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fprq2\\fcharset134 "
         "\\'cb\\'ce\\'cc\\'e5;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Msftedit "
         "5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20\\'d5\\'c5\\'c8\\'fd\\par\r\n"
         "\\cf1\\'c0\\'ee\\'cb\\'c4\\cf0\\par\r\n}\r\n",
         "张三\r\n李四"},
        {"unicode with two fallback bytes", "{\\rtf1\\uc2 \\u24352\\'d5\\'c5x\\u19977\\'c8\\'fd}", "张x三"},
        {"unicode skip count is per group", "{\\rtf1{\\uc2 \\u24352\\'d5\\'c5}\\u19977?y}", "张三y"},
        {"unicode zero skip", "{\\rtf1\\uc0\\u24352 x}", "张x"},
        {"negative unicode and surrogates", "{\\rtf1\\u-10179?\\u-8704?}", "😀"},
        {"byte pair across a wrapped line", "{\\rtf1 \\'d5\r\n\\'c5}", "张"},
        {"trail byte written as ASCII", "{\\rtf1 \\'81@x}", "丂x"},
        {"raw GBK bytes in the stream", "{\\rtf1 \xd5\xc5\xc8\xfd}", "张三"},
        {"western code page from the font", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}",
         "café"},
        {"GBK font inside a western document",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f0 a\\'e9 "
         "{\\f1 \\'d5\\'c5}}",
         "aé 张"},
        {"line, tab and symbols",
         "{\\rtf1 a\\line b\\tab c\\~d\\emdash e\\{f\\}g\\\\h\\-i\\lquote j\\rquote}", "a\r\nb\tc\u00a0d—e{f}g\\hi‘j’"},
        {"skipped destinations",
         "{\\rtf1{\\*\\unknown x}{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}"
         "{\\header H}{\\footer F}{\\pict\\pngblip 89504e47}{\\*\\shppict{\\pict\\bin3 {}}}}ok}",
         "ok"},
        {"field result kept, instruction dropped",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} text}", "link text"},
        {"last paragraph mark is not a line", "{\\rtf1 a\\par b\\par }", "a\r\nb"},
        {"an empty last line stays", "{\\rtf1 a\\par\\par }", "a\r\n"},
        {"no final mark", "{\\rtf1 a\\par b}", "a\r\nb"},
        {"escaped line end is a paragraph", "{\\rtf1 a\\\r\nb}", "a\r\nb"},
        {"truncated inside a group", "{\\rtf1 abc\\par{\\b de", "abc\r\nde"},
        {"truncated inside an escape", "{\\rtf1 abc\\'d", "abc"},
        {"truncated after a lead byte", "{\\rtf1 abc\\'d5", "abc\xef\xbf\xbd"},
        {"text after the document", "{\\rtf1 a}}b{c}", "a"},
        {"binary longer than the file", "{\\rtf1 a{\\pict\\bin99999999 xy}}", "a"},
        {"huge parameters", "{\\rtf1 \\u999999999999999999\\uc99999999999 \\cf99999999999 a\\fs-99999999999 b}",
         "\xef\xbf\xbd" "ab"},
        {"control word at the very end", "{\\rtf1 a\\", "a"},
        {"empty", "", ""},
        {"only the header", "{\\rtf1", ""},
    };
    // SCOPED_TRACE labels every failure with the case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rtf::plainText(Rtf::read(c.rtf)), u(c.text));
    }
}

TEST(RtfReader, ColoursFromTheColourTable)
{
    // \cf picks a colour-table entry, and closing a group restores the previous colour. \plain,
    // \cf0 and the out-of-range \cf7 all give no colour, so "e", "f" and "g" merge into one run.
    const QByteArray rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                           "a\\cf1 b{\\cf2 c}d\\plain e\\cf7 f\\cf0 g\\par}";
    const RtfRuns runs = Rtf::read(rtf);
    const RtfRuns expected = {{u("a"), std::nullopt}, {u("b"), Red}, {u("c"), Blue}, {u("d"), Red},
                              {u("efg"), std::nullopt}};
    EXPECT_EQ(describe(runs), describe(expected));
}

// Input that is not RTF is read as text, whether GBK or UTF-8 with or without a BOM. LF, CR and CR
// LF all become line breaks, and a final break is dropped.
TEST(RtfReader, FileThatIsNotRichTextReadsAsItsLines)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* text;
    };
    const QList<Case> cases = {
        {"GBK with CR LF", toGbk(u("张三\r\n李四\r\n")), "张三\r\n李四"},
        {"GBK with LF and CR", toGbk(u("张三\n李四\r王五")), "张三\r\n李四\r\n王五"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + u("张三\r\n").toUtf8(), "张三"},
        {"UTF-8 without BOM", u("张三\r\n李四").toUtf8(), "张三\r\n李四"},
        {"binary", QByteArray("\x00\xff\x01\x80\xfe", 5), "\uf8f5€\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rtf::plainText(Rtf::read(c.bytes)), u(c.text));
    }
}

TEST(RtfReader, DeepNestingAndNoiseEndWithoutCrash)
{
    // 200000 nested groups check that nesting depth does not exhaust the stack. The inner "x" and
    // the outer "y" join into one line.
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(200000, '{');
    deep += "x";
    deep += QByteArray(200000, '}');
    deep += "y}";
    EXPECT_EQ(Rtf::plainText(Rtf::read(deep)), u("xy"));

    QByteArray noise = "{\\rtf1 ";
    // Deterministic pseudo-random bytes; the test only needs read to return.
    for (int i = 0; i < 20000; ++i)
        noise += char((i * 7919) % 256);
    (void)Rtf::read(noise); // any result, but an end
}

// ---------------------------------------------------------------------------------------------
// Files written and read by LibreOffice.

namespace {

// Runs soffice in a process group of its own with a private profile and removes the group afterwards.
bool runSoffice(const QStringList& args, const QString& profileDir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return false;
    QProcess p;
    p.setProgram(soffice);
    // A private profile directory, passed as a file URL, keeps the run from using or locking the
    // user's LibreOffice profile.
    QStringList all = {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                       QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString()};
    all += args;
    p.setArguments(all);
    // In the child, setpgid(0, 0) makes soffice lead a new process group whose id equals its pid,
    // so kill(-pid) later reaches every helper it starts.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    const qint64 pid = p.processId();
    // Waits up to two minutes. The group is killed whether or not soffice finished, and after a
    // timeout the process is reaped for up to five more seconds.
    const bool finished = p.waitForFinished(120000);
    ::kill(-pid_t(pid), SIGKILL); // helpers it leaves behind in its group
    if (!finished)
        p.waitForFinished(5000);
    return finished;
}

} // namespace

TEST(RtfLibreOffice, ReadsTheLinesAndColoursLibreOfficeWrites)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("blocked.html"));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(u("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head><body>"
              "<p>张三</p><p><font color=\"#ff0000\">李四 Red</font></p><p><font color=\"#0000ff\">王五</font></p>"
              "<p>plain é</p></body></html>")
                .toUtf8());
    f.close();
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(runSoffice({QStringLiteral("--convert-to"), QStringLiteral("rtf:Rich Text Format"),
                            QStringLiteral("--outdir"), out, html},
                           dir.filePath(QStringLiteral("profile"))));
    bool ok = false;
    // soffice names the output after the input's base name, blocked.html.
    const RtfRuns runs = Rtf::load(out + QStringLiteral("/blocked.rtf"), &ok);
    ASSERT_TRUE(ok) << "LibreOffice wrote no file";
    EXPECT_EQ(Rtf::plainText(runs), u("张三\r\n李四 Red\r\n王五\r\nplain é"));
    bool sawRed = false, sawBlue = false;
    // Each flag reflects the last run containing that name, so the name must be entirely in one
    // correctly coloured run.
    for (const RtfRun& r : runs) {
        if (r.text.contains(u("李四")))
            sawRed = r.color == Red;
        if (r.text.contains(u("王五")))
            sawBlue = r.color == Blue;
        if (r.text.contains(u("张三"))) {
            EXPECT_FALSE(r.color.has_value());
        }
    }
    EXPECT_TRUE(sawRed) << describe(runs);
    EXPECT_TRUE(sawBlue) << describe(runs);
}

TEST(RtfLibreOffice, LibreOfficeReadsOurFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("ours.rtf"));
    ASSERT_TRUE(Rtf::save(rtf, {{u("张三\n"), std::nullopt}, {u("李四 😀"), Red}, {u("\n丂{x}"), std::nullopt}}));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(runSoffice({QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                            QStringLiteral("--outdir"), out, rtf},
                           dir.filePath(QStringLiteral("profile"))));
    QFile txt(out + QStringLiteral("/ours.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly)) << "LibreOffice wrote no file";
    QString text = QString::fromUtf8(txt.readAll());
    // Removes a leading byte-order mark before splitting; empty lines are ignored.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    EXPECT_EQ(text.split(u'\n', Qt::SkipEmptyParts), (QStringList{u("张三"), u("李四 😀"), u("丂{x}")}));
}

TEST(RtfImport, OnlyRichTextAndTextFilesAreImported)
{
    QTemporaryDir dir;
    // Writes the bytes to a file in the temporary folder and returns its path.
    auto file = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    QByteArray random;
    // A linear congruential generator gives the same 4096 bytes each run; the char cast keeps bits
    // 16 to 23 of each state.
    quint32 x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        random += char(x >> 16);
    }
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::optional<QString> plain; // nothing: refused
    };
    // Accepts the module's own RTF and text in GBK, UTF-8 and UTF-16 BE with a BOM. Refuses random
    // bytes, a PNG header, and the 6 * 400000 = 2.4 million bytes of huge.txt.
    const Case cases[] = {
        {"own.rtf", Rtf::write(Rtf::fromPlainText(QStringLiteral("张三\n刘䶮"))), QStringLiteral("张三\r\n刘䶮")},
        {"gbk.txt", toGbk(QStringLiteral("张三\r\n李四\r\n")), QStringLiteral("张三\r\n李四")},
        {"utf8.txt", QStringLiteral("张三\n李四").toUtf8(), QStringLiteral("张三\r\n李四")},
        {"utf16be.txt", QByteArray("\xfe\xff\x5f\x20\x4e\x09", 6), QStringLiteral("张三")},
        {"random.bin", random, std::nullopt},
        {"picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), std::nullopt},
        // Far more than a blocked list holds: refused before it is read into the text box.
        {"huge.txt", toGbk(QStringLiteral("张三\r\n")).repeated(400000), std::nullopt},
    };
    for (const Case& c : cases) {
        const QString path = file(c.name, c.bytes);
        QString message;
        const std::optional<RtfRuns> runs = Rtf::loadForImport(path, &message);
        if (c.plain) {
            ASSERT_TRUE(runs) << c.name;
            EXPECT_EQ(Rtf::plainText(*runs), *c.plain) << c.name;
        } else {
            EXPECT_FALSE(runs) << c.name;
            EXPECT_TRUE(message.contains(path)) << c.name;
            EXPECT_TRUE(message.contains(QStringLiteral("屏蔽名单没有改变"))) << c.name;
        }
    }
    QString message;
    // A missing file is refused the same way, and the message names the file.
    EXPECT_FALSE(Rtf::loadForImport(dir.filePath(QStringLiteral("missing.rtf")), &message));
    EXPECT_TRUE(message.contains(QStringLiteral("missing.rtf")));
}
