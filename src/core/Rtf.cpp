/*
 * Converts between colored text runs (RtfRuns) and RTF bytes. Rtf::write emits a fixed header with
 * a GBK default font and a color table built from the runs' distinct colors, then the escaped
 * text, changing \cf only where the color changes. Rtf::read decodes data that is not RTF as plain
 * text and hands RTF to RtfReader, a one-pass tokenizer with a stack of group states. RtfReader
 * collects code-page bytes in a pending buffer and decodes them when the code page, color or kind
 * of output changes. The load functions add file reading and the import size and type checks
 * around read.
 */
#include "core/Rtf.h"

#include "core/Gbk.h"
#include "core/TextFiles.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

void appendNumber(QByteArray& out, qint64 n) { out += QByteArray::number(n); }

void appendEscapedText(QByteArray& out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            if (i + 1 < n && text[i + 1] == u'\n')
                continue; // the '\n' ends the line
            out += "\\par\r\n";
        } else if (c == u'\n' || c == 0x2029) {
            out += "\\par\r\n";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            // The three characters RTF reserves are written with a backslash before them.
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Control characters have no place in a list entry.
        } else if (c < 0x80) {
            out += char(c);
        } else {
            qsizetype len = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
                len = 2;
            const QStringView cp = text.mid(i, len);
            if (!isInGbk(cp)) {
                // Not in code page 936 (a rare name such as 䶮 is only in GB18030): the Unicode value, with
                // '?' for readers that do not know \u.
                for (QChar unit : cp) {
                    out += "\\u";
                    appendNumber(out, qint16(unit.unicode()));
                    out += '?';
                }
            } else {
                for (char b : toGbk(cp)) {
                    out += "\\'";
                    // High nibble, then low nibble: the byte 0xB0 becomes \'b0.
                    out += hex[uchar(b) >> 4];
                    out += hex[uchar(b) & 15];
                }
            }
            // Together with the loop's ++i this steps past the low surrogate of a pair.
            i += len - 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

// Line breaks of every kind become '\n'; other control characters have no place in a list entry.
QString cleanText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            // The CR of a CR LF pair is dropped and the LF kept; a lone CR becomes '\n'. Tabs are
            // kept.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            out += u'\n';
        } else if (c == 0x2028 || c == 0x2029) {
            out += u'\n';
        } else if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F) {
            continue;
        } else {
            out += QChar(c);
        }
    }
    return out;
}

int codepageOfCharset(int charset)
{
    // The result is stored per font in m_fontCodepage; 0 makes effectiveCodepage fall back to the
    // document's code page.
    switch (charset) {
    case 0:
    case 2:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0; // the document's code page
    }
}

// Only for these code pages does pendingNeedsTrail look for a lead byte still waiting for its
// second byte.
bool isDoubleByteCodepage(int cp) { return cp == 936 || cp == 950 || cp == 949 || cp == 932 || cp == 1361; }

bool isLeadByte(int cp, uchar b)
{
    // Under 932 the lead range is narrower: bytes 0xA0 to 0xDF count as single bytes.
    if (cp == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

QString decodeBytes(const QByteArray& bytes, int cp)
{
    const char* name = nullptr;
    switch (cp) {
    case 936:
    case 0:
        // 936 and 0 use the program's own GBK decoder; every other code page goes to
        // QStringDecoder by name.
        return fromGbk(bytes);
    case 54936:
    case 20936:
        name = "GB18030";
        break;
    case 65001:
        return QString::fromUtf8(bytes);
    case 932:
        name = "Shift_JIS";
        break;
    case 949:
        name = "windows-949";
        break;
    case 950:
        name = "Big5";
        break;
    case 10000:
        name = "macintosh";
        break;
    case 437:
        name = "IBM437";
        break;
    case 850:
        name = "IBM850";
        break;
    case 874:
        name = "windows-874";
        break;
    case 1250:
        name = "windows-1250";
        break;
    case 1251:
        name = "windows-1251";
        break;
    case 1252:
        name = "windows-1252";
        break;
    case 1253:
        name = "windows-1253";
        break;
    case 1254:
        name = "windows-1254";
        break;
    case 1255:
        name = "windows-1255";
        break;
    case 1256:
        name = "windows-1256";
        break;
    case 1257:
        name = "windows-1257";
        break;
    case 1258:
        name = "windows-1258";
        break;
    default:
        // A code page with no name here is decoded as GBK.
        return fromGbk(bytes);
    }
    QStringDecoder decoder(name);
    if (!decoder.isValid())
        return cp == 1252 ? QString::fromLatin1(bytes) : fromGbk(bytes);
    return decoder.decode(bytes);
}

// Groups whose content is never text.
bool isSkippedDestination(QByteArrayView word)
{
    static const char* const names[] = {
        "author", "annotation", "atnauthor", "atndate", "atnicn", "atnid", "atnparent", "atnref", "atntime",
        "atrfend", "atrfstart", "background", "bkmkend", "bkmkstart", "blipuid", "buptim", "category", "colorschememapping",
        "comment", "company", "creatim", "datafield", "datastore", "defchp", "defpap", "do", "doccomm", "docvar",
        "dptxbxtext", "ebcend", "ebcstart", "factoidname", "falt", "fchars", "ffdeftext", "ffentrymcr", "ffexitmcr",
        "ffformat", "ffhelptext", "ffl", "ffname", "ffstattext", "file", "filetbl", "fldinst", "fldtype", "fname",
        "fontemb", "fontfile", "footer", "footerf", "footerl", "footerr", "footnote", "formfield", "ftncn", "ftnsep",
        "ftnsepc", "g", "generator", "gridtbl", "header", "headerf", "headerl", "headerr", "hl", "hlfr", "hlinkbase",
        "hlloc", "hlsrc", "hsv", "info", "keycode", "keywords", "latentstyles", "lchars", "levelnumbers", "leveltext",
        "lfolevel", "linkval", "list", "listlevel", "listname", "listoverride", "listoverridetable", "listpicture",
        "liststylename", "listtable", "listtext", "lsdlockedexcept", "macc", "maccPr", "mailmerge", "manager",
        "mmathPr", "nextfile", "nonshppict", "objalias", "objclass", "objdata", "object", "objname", "objsect",
        "objtime", "oldcprops", "oldpprops", "oldsprops", "oldtprops", "operator", "panose", "password",
        "passwordhash", "pgdsctbl", "pgp", "pgptbl", "picprop", "pict", "pn", "pnseclvl", "pntext", "pntxta",
        "pntxtb", "printim", "private", "propname", "protend", "protstart", "protusertbl", "pxe", "result",
        "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpgrp", "shpinst", "shppict", "shprslt", "shptxt", "sn",
        "sp", "staticval", "stylesheet", "subject", "sv", "svb", "tc", "template", "themedata", "title", "txe",
        "ud", "upr", "userprops", "wgrffmtfilter", "windowcaption", "writereservation", "writereservhash", "xe",
        "xform", "xmlattrname", "xmlattrvalue", "xmlclose", "xmlname", "xmlnstbl", "xmlopen"};
    // A linear scan; controlWord consults it only inside a nested group, so a stray word at the
    // top level cannot silence the whole body.
    for (const char* n : names) {
        if (word == QByteArrayView(n))
            return true;
    }
    return false;
}

char16_t specialCharacter(QByteArrayView word)
{
    struct Entry
    {
        const char* name;
        char16_t c;
    };
    static const Entry table[] = {{"emdash", 0x2014},   {"endash", 0x2013},   {"emspace", 0x2003},
                                  {"enspace", 0x2002},  {"qmspace", 0x2005},  {"bullet", 0x2022},
                                  {"lquote", 0x2018},   {"rquote", 0x2019},   {"ldblquote", 0x201C},
                                  {"rdblquote", 0x201D}, {"zwj", 0x200D},     {"zwnj", 0x200C},
                                  {"ltrmark", 0x200E},  {"rtlmark", 0x200F}, {"zwbo", 0x200B}};
    for (const Entry& e : table) {
        if (word == QByteArrayView(e.name))
            return e.c;
    }
    // 0 means the word is not a special character, which controlWord uses as the false case of its
    // last test.
    return 0;
}

class RtfReader
{
public:
    explicit RtfReader(QByteArrayView data) : m_data(data) {}

    RtfRuns readDocument(qsizetype start)
    {
        m_pos = start;
        const qsizetype n = m_data.size();
        // Parsing stops at the end of the data or once the outermost group closes (m_done); any
        // bytes after it are ignored.
        while (m_pos < n && !m_done) {
            const uchar c = uchar(m_data[m_pos]);
            switch (c) {
            case '{':
                ++m_pos;
                openGroup();
                break;
            case '}':
                ++m_pos;
                closeGroup();
                break;
            case '\\':
                ++m_pos;
                controlSequence();
                break;
            case '\r':
            case '\n':
                // A raw CR or LF in RTF source is layout only; paragraphs come from \par or from
                // an escaped line break.
                ++m_pos;
                break;
            default:
                ++m_pos;
                literal(c);
                break;
            }
        }
        // Flushed before the final trim so that pending bytes reach m_runs first.
        flushBytes();
        if (m_lastWasParagraph && !m_runs.isEmpty()) {
            // The mark that ends the last paragraph is not a line of its own.
            QString& t = m_runs.last().text;
            // Example: "a\par b\par" collects "a\nb\n" and gives "a\nb"; a run that held only that
            // last '\n' is dropped.
            t.chop(1);
            if (t.isEmpty())
                m_runs.removeLast();
        }
        return m_runs;
    }

private:
    enum class Destination { Text, Skip, FontTable, ColorTable };

    struct State
    {
        Destination dest = Destination::Text;
        int uc = 1;
        int codepage = 0; // 0: the document's code page
        std::optional<quint32> color;
    };

    // Beyond this depth a '{' only counts up m_overflow and its '}' counts it down, so deep
    // nesting keeps using the top state without growing the stack.
    static constexpr qsizetype MaxDepth = 1024;

    State& top() { return m_stack.back(); }

    void openGroup()
    {
        flushBytes();
        m_skip = 0;
        // read() starts here only on "{\rtf", so the first token opens this root state before any
        // top() call.
        if (m_stack.empty()) {
            m_stack.emplace_back();
            return;
        }
        if (qsizetype(m_stack.size()) >= MaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    void closeGroup()
    {
        flushBytes();
        m_skip = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // The root state is never popped, which keeps top() valid to the end; its '}' ends
        // parsing.
        if (m_stack.size() <= 1) {
            m_done = true; // the document's own group has ended
            return;
        }
        // Leaving the font table or one of its entry groups clears the current font, so a later
        // \fcharset is not stored for a stale font number.
        if (top().dest == Destination::FontTable)
            m_curFont = -1;
        m_stack.pop_back();
    }

    // A group's code page of 0 means no font code page was chosen, so the document's applies.
    int effectiveCodepage() { return top().codepage ? top().codepage : m_docCodepage; }

    bool pendingNeedsTrail() const
    {
        // Walks m_pending from its start, stepping 2 over a lead byte and 1 over any other byte;
        // overshooting the end means the last byte is a lead still waiting for its trail. Example
        // under 936: {0xB0} gives i = 2 > 1, true; {0xB0, 0xA1} gives i = 2, false.
        if (m_pending.isEmpty() || !isDoubleByteCodepage(m_pendingCp))
            return false;
        qsizetype i = 0;
        const qsizetype n = m_pending.size();
        while (i < n)
            i += isLeadByte(m_pendingCp, uchar(m_pending[i])) ? 2 : 1;
        return i > n;
    }

    void addByte(uchar b)
    {
        const int cp = effectiveCodepage();
        // A change of code page or color between bytes sends the earlier bytes to be decoded on
        // their own, so each batch has one code page and one color.
        if (!m_pending.isEmpty() && (cp != m_pendingCp || top().color != m_pendingColor))
            flushBytes();
        if (m_pending.isEmpty()) {
            m_pendingCp = cp;
            m_pendingColor = top().color;
        }
        m_pending += char(b);
    }

    void flushBytes()
    {
        if (m_pending.isEmpty())
            return;
        // Decoding the whole batch at once lets a character whose lead and trail bytes came from
        // separate \'hh escapes decode as one character.
        const QString text = decodeBytes(m_pending, m_pendingCp);
        m_pending.clear();
        appendText(text, m_pendingColor);
    }

    void appendText(QStringView raw, const std::optional<quint32>& color)
    {
        const QString text = cleanText(raw);
        if (text.isEmpty())
            return;
        // A new run starts only when the color differs from the last run's.
        if (m_runs.isEmpty() || m_runs.last().color != color)
            m_runs.append(RtfRun{QString(), color});
        m_runs.last().text += text;
        // Any text after a paragraph mark clears the flag, so readDocument trims only a paragraph
        // mark at the very end.
        m_lastWasParagraph = false;
    }

    void emitChar(char16_t c)
    {
        flushBytes();
        appendText(QStringView(&c, 1), top().color);
    }

    void emitParagraph()
    {
        emitChar(u'\n');
        // Set after emitChar, because appendText clears the flag.
        m_lastWasParagraph = true;
    }

    // A character, escape or control word while \u fallback characters are still to be skipped.
    bool consumeSkip()
    {
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        return false;
    }

    void literal(uchar c)
    {
        if (consumeSkip())
            return;
        switch (top().dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            // In the font table, ';' ends one font entry; font names themselves are not kept.
            if (c == ';')
                m_curFont = -1;
            return;
        case Destination::ColorTable:
            if (c == ';') {
                // Each ';' closes a color entry. An entry with no \red, \green or \blue, such as
                // the leading ";" of "{\colortbl ;", becomes nullopt at index 0;
                // "\red255\green0\blue0;" becomes 0xFF0000.
                m_colors.push_back(m_colorHas ? std::optional<quint32>((m_red << 16) | (m_green << 8) | m_blue)
                                              : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorHas = false;
            }
            return;
        case Destination::Text:
            break;
        }
        if (c >= 0x80) {
            addByte(c); // raw 8-bit text in the code page
        } else if (c >= 0x40 && c <= 0x7E && pendingNeedsTrail()) {
            addByte(c); // the second byte of a double-byte character written as it is
        } else if (c == '\t') {
            emitChar(u'\t');
        } else if (c >= 0x20 && c != 0x7F) {
            // emitChar flushes the pending bytes first, so decoded text and ASCII stay in their
            // order.
            emitChar(char16_t(c));
        }
    }

    void textChar(char16_t c)
    {
        if (consumeSkip())
            return;
        if (top().dest == Destination::Text)
            emitChar(c);
    }

    void controlSequence()
    {
        const qsizetype n = m_data.size();
        if (m_pos >= n)
            return;
        const uchar c = uchar(m_data[m_pos]);
        // A letter starts a control word. Example: "\fs20 x" gives the word "fs" and the parameter
        // 20, and the space after it is consumed as its delimiter.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            const qsizetype wordStart = m_pos;
            while (m_pos < n && ((m_data[m_pos] >= 'a' && m_data[m_pos] <= 'z') ||
                                 (m_data[m_pos] >= 'A' && m_data[m_pos] <= 'Z')))
                ++m_pos;
            // Only the first 32 letters are used for matching, while m_pos has already passed them
            // all.
            const QByteArrayView word = m_data.sliced(wordStart, std::min<qsizetype>(m_pos - wordStart, 32));
            bool negative = false;
            bool hasParam = false;
            qint64 param = 0;
            if (m_pos + 1 < n && m_data[m_pos] == '-' && m_data[m_pos + 1] >= '0' && m_data[m_pos + 1] <= '9') {
                negative = true;
                ++m_pos;
            }
            while (m_pos < n && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
                // Once the value reaches 1e11 further digits are consumed but ignored, so the
                // qint64 cannot overflow.
                if (param < 100000000000LL)
                    param = param * 10 + (m_data[m_pos] - '0');
                hasParam = true;
                ++m_pos;
            }
            if (negative)
                param = -param;
            if (m_pos < n && m_data[m_pos] == ' ')
                ++m_pos;
            controlWord(word, hasParam, param);
            return;
        }
        ++m_pos;
        switch (c) {
        case '\'': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < n) {
                const int d = QByteArrayView("0123456789abcdef").indexOf(char(std::tolower(uchar(m_data[m_pos]))));
                if (d < 0)
                    break;
                value = value * 16 + d;
                ++digits;
                ++m_pos;
            }
            // consumeSkip runs first, so even a malformed escape uses up one fallback character;
            // fewer than two hex digits produce nothing.
            if (consumeSkip() || digits < 2)
                return;
            if (top().dest == Destination::Text)
                addByte(uchar(value));
            return;
        }
        case '\\':
        case '{':
        case '}':
            textChar(char16_t(c));
            return;
        case '~':
            textChar(0x00A0);
            return;
        case '_':
            textChar(0x2011);
            return;
        case '\r':
        case '\n':
            // A backslash followed by a raw line break counts as a paragraph mark.
            if (!consumeSkip() && top().dest == Destination::Text)
                emitParagraph();
            return;
        case '*':
            // \* marks a destination this reader skips entirely; in the root group alone it is
            // ignored, so the whole document is not skipped.
            if (m_stack.size() >= 2)
                top().dest = Destination::Skip;
            return;
        default:
            consumeSkip(); // \- \: \| and unknown symbols show nothing
            return;
        }
    }

    void controlWord(QByteArrayView word, bool hasParam, qint64 param)
    {
        if (word == "bin") {
            // Binary data: skipped by its length whatever the group is.
            if (hasParam && param > 0)
                m_pos += std::min<qint64>(param, m_data.size() - m_pos);
            return;
        }
        if (consumeSkip())
            return;
        State& st = top();
        const bool nested = m_stack.size() >= 2;

        if (word == "u") {
            // The skip is cleared so the emitted character is not swallowed, then set to uc for
            // the fallback that follows. Example: -10135 becomes 55401 (0xD869); values outside
            // the 16-bit range give U+FFFD.
            m_skip = 0;
            if (st.dest == Destination::Text)
                emitChar(param < -32768 || param > 65535 ? char16_t(0xFFFD)
                                                         : char16_t(param < 0 ? param + 65536 : param));
            m_skip = st.uc;
            return;
        }
        if (word == "uc") {
            st.uc = int(std::clamp<qint64>(param, 0, 16));
            return;
        }
        if (word == "fonttbl") {
            // As with the skipped destinations, a table word at the top level does not change the
            // destination.
            if (nested)
                st.dest = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            if (nested) {
                st.dest = Destination::ColorTable;
                m_red = m_green = m_blue = 0;
                m_colorHas = false;
            }
            return;
        }
        if (nested && isSkippedDestination(word)) {
            st.dest = Destination::Skip;
            return;
        }
        switch (st.dest) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (word == "f")
                m_curFont = int(param);
            else if (word == "fcharset" && m_curFont >= 0)
                m_fontCodepage[m_curFont] = codepageOfCharset(int(param));
            else if (word == "cpg" && m_curFont >= 0 && param > 0 && param < 100000)
                m_fontCodepage[m_curFont] = int(param);
            return;
        case Destination::ColorTable:
            if (word == "red" || word == "green" || word == "blue") {
                const quint32 v = quint32(std::clamp<qint64>(param, 0, 255));
                (word == "red" ? m_red : word == "green" ? m_green : m_blue) = v;
                m_colorHas = true;
            }
            return;
        case Destination::Text:
            break;
        }

        if (word == "par" || word == "sect" || word == "page" || word == "row") {
            emitParagraph();
        } else if (word == "line") {
            emitChar(u'\n');
        } else if (word == "tab" || word == "cell" || word == "nestcell") {
            emitChar(u'\t');
        } else if (word == "cf") {
            const qint64 i = hasParam ? param : 0;
            // \cfN takes entry N of the color table; index 0 (the empty entry) or an index out of
            // range clears the color.
            st.color = i >= 0 && i < qint64(m_colors.size()) ? m_colors[size_t(i)] : std::nullopt;
        } else if (word == "plain") {
            st.color.reset();
            // \plain clears the color and goes back to the code page of the \deff font, 0 when
            // that font has none.
            st.codepage = m_fontCodepage.value(m_defaultFont, 0);
        } else if (word == "f") {
            // A font missing from the table gives 0, and so the document's code page.
            st.codepage = m_fontCodepage.value(int(param), 0);
        } else if (word == "deff") {
            m_defaultFont = int(param);
        } else if (word == "ansicpg") {
            // Only values from 1 to 99999 are taken; others keep the current code page.
            if (param > 0 && param < 100000)
                m_docCodepage = int(param);
        } else if (word == "mac") {
            m_docCodepage = 10000;
        } else if (word == "pc") {
            m_docCodepage = 437;
        } else if (word == "pca") {
            m_docCodepage = 850;
        } else if (const char16_t s = specialCharacter(word)) {
            emitChar(s);
        }
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_done = false;
    std::vector<State> m_stack;
    qsizetype m_overflow = 0;
    int m_skip = 0;

    // This is used when the document has no \ansicpg, \mac, \pc or \pca.
    int m_docCodepage = 936; // the code page the program's own text files use
    int m_defaultFont = 0;
    int m_curFont = -1;
    QHash<int, int> m_fontCodepage;

    std::vector<std::optional<quint32>> m_colors;
    quint32 m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHas = false;

    QByteArray m_pending;
    int m_pendingCp = 0;
    std::optional<quint32> m_pendingColor;

    RtfRuns m_runs;
    bool m_lastWasParagraph = false;
};

QString normalizeLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

RtfRuns readPlainText(QByteArrayView data)
{
    // DecodeUserText chooses the encoding; the text becomes one uncolored run.
    QString text = DecodeUserText(data);
    text = cleanText(text);
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return {RtfRun{text, std::nullopt}};
}

} // namespace

namespace Rtf {

QByteArray write(const RtfRuns& runs)
{
    // Colors are cut to 24 bits and kept once each, in the order first seen; entry 0 of the table
    // is the empty ";", so a run's \cf is its index + 1 and an uncolored run's is 0. Example: runs
    // red, uncolored, blue give ";red;blue;" and \cf1, \cf0, \cf2.
    QList<quint32> colors;
    bool anyText = false;
    for (const RtfRun& run : runs) {
        if (run.text.isEmpty())
            continue;
        anyText = true;
        if (run.color && !colors.contains(*run.color & 0xFFFFFF))
            colors.append(*run.color & 0xFFFFFF);
    }

    QByteArray out;
    // 宋体 in GBK as the default font: a CJK font with the GB2312 character set.
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
           "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n";
    out += "{\\colortbl ;";
    for (quint32 c : colors) {
        out += "\\red";
        appendNumber(out, (c >> 16) & 0xFF);
        out += "\\green";
        appendNumber(out, (c >> 8) & 0xFF);
        out += "\\blue";
        appendNumber(out, c & 0xFF);
        out += ';';
    }
    out += "}\r\n";
    out += "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ";

    qsizetype current = 0;
    for (const RtfRun& run : runs) {
        if (run.text.isEmpty())
            continue;
        const qsizetype cf = run.color ? colors.indexOf(*run.color & 0xFFFFFF) + 1 : 0;
        // \cf is written only where it changes; the body starts at \cf0, so leading uncolored text
        // writes none.
        if (cf != current) {
            out += "\\cf";
            appendNumber(out, cf);
            out += ' ';
            current = cf;
        }
        appendEscapedText(out, run.text);
    }
    if (anyText)
        out += "\\par\r\n"; // every line ends with a paragraph mark, the last one too
    out += "}\r\n";
    return out;
}

RtfRuns read(QByteArrayView data)
{
    if (!isRichText(data))
        return readPlainText(data);
    qsizetype i = 0;
    // The BOM and the leading whitespace are skipped as in isRichText, so the reader starts at the
    // '{'.
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    RtfReader reader(data);
    return reader.readDocument(i);
}

QString plainText(const RtfRuns& runs)
{
    QString text;
    for (const RtfRun& run : runs)
        text += run.text;
    // Every kind of line break becomes '\n' and then CR LF, so "a\rb" and "a\r\nb" both give
    // "a\r\nb".
    text = normalizeLineBreaks(text);
    text.replace(u'\n', QLatin1String("\r\n"));
    return text;
}

RtfRuns fromPlainText(const QString& text, std::optional<quint32> color)
{
    if (text.isEmpty())
        return {};
    // Empty text gives no runs rather than one empty run, as Rtf::write skips empty runs anyway.
    return {RtfRun{normalizeLineBreaks(text), color}};
}

bool save(const QString& path, const RtfRuns& runs, QString* error)
{
    return WriteFileAtomically(path, write(runs), error);
}

bool isRichText(QByteArrayView data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf");
}

std::optional<RtfRuns> loadForImport(const QString& path, QString* message)
{
    // The size is checked before reading, so an oversized file is never loaded; QFileInfo gives 0
    // for a missing file, which then fails at the read.
    if (const qint64 size = QFileInfo(path).size(); size > MaxListBytes) {
        if (message)
            *message = QStringLiteral("文件“") + path + QStringLiteral("”有 %1 MB，超过了屏蔽名单 %2 MB 的上限，无法导入。屏蔽名单没有改变。")
                                                      .arg(QString::number(double(size) / (1024.0 * 1024.0), 'f', 1))
                                                      .arg(MaxListBytes >> 20);
        return std::nullopt;
    }
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) {
        if (message)
            *message = QStringLiteral("无法读入文件：") + path;
        return std::nullopt;
    }
    // The data must be RTF or look like text; anything else is refused with the list left
    // unchanged.
    if (!isRichText(bytes) && !LooksLikeText(bytes)) {
        if (message)
            *message = QStringLiteral("文件“") + path +
                       QStringLiteral("”既不是RTF文件，也不是文本文件，无法导入。屏蔽名单没有改变。");
        return std::nullopt;
    }
    return Rtf::read(bytes);
}

RtfRuns load(const QString& path, bool* ok)
{
    QByteArray bytes;
    const bool read = ReadWholeFile(path, &bytes);
    // *ok reports only whether the file was read, so an empty result with *ok true means the file
    // held no text.
    if (ok)
        *ok = read;
    if (!read)
        return {};
    return Rtf::read(bytes);
}

} // namespace Rtf
