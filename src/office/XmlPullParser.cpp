/*
 * Pulls XML events one at a time from a byte range in memory or from a streamed source. next()
 * yields start tags, end tags, text and the end of the document, and keeps the names of the open
 * elements on a stack. A self-closing tag produces its start event and then, on the following
 * call, its end event. When the bytes run out mid-construct, step() reports that it needs more;
 * next() then refills the window from the source and retries from the same position. Names,
 * attribute values and texts are views into the window, valid only until the next refill.
 * Attribute values and texts are left raw, and AppendXmlText decodes entities on demand. DOCTYPE
 * declarations, text outside the root and a second root element are refused.
 */
#include "office/XmlPullParser.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Character classes by table: the parser asks for them at every byte of a tag.
enum : unsigned char { Space = 1, NameEnd = 2 };
// Whitespace is also a name end, so a single lookup stops a tag or attribute name at a blank, "/",
// ">", "=", a quote or "<".
constexpr auto CharClasses = [] {
    std::array<unsigned char, 256> table{};
    for (const unsigned char c : {' ', '\t', '\n', '\r'})
        table[c] = Space | NameEnd;
    for (const unsigned char c : {'/', '>', '=', '"', '\'', '<'})
        table[c] = NameEnd;
    return table;
}();

bool isSpace(char c)
{
    return CharClasses[static_cast<unsigned char>(c)] & Space;
}

bool isNameEnd(char c)
{
    return CharClasses[static_cast<unsigned char>(c)] & NameEnd;
}

// Also fails when fewer bytes than the literal remain, instead of reading past end.
bool startsWith(const char* p, const char* end, const char* literal)
{
    const size_t n = std::strlen(literal);
    return size_t(end - p) >= n && std::memcmp(p, literal, n) == 0;
}

// Returns the first occurrence of literal within [p, end), or nullptr when there is none. It
// searches for the first character with memchr and compares only at those hits.
const char* find(const char* p, const char* end, const char* literal)
{
    const size_t n = std::strlen(literal);
    while (p < end) {
        // A hit whose literal runs past end does not match, and the search goes on from the next
        // byte.
        p = static_cast<const char*>(std::memchr(p, literal[0], size_t(end - p)));
        if (!p)
            return nullptr;
        if (size_t(end - p) >= n && std::memcmp(p, literal, n) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

// Everything after the last colon, so "x:row" gives "row" and "a:b:c" gives "c". Names without a
// prefix are returned unchanged.
std::string_view localPart(std::string_view name)
{
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Encodes one code point of at most 0x10FFFF in 1 to 4 bytes. For example, 0x4E2D gives E4 B8 AD.
void appendUtf8(unsigned int code, QByteArray& out)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// The character of an entity or character reference ("lt", "#20013", "#x4E2D"); 0 when unknown.
unsigned int entityValue(std::string_view entity)
{
    if (entity == "lt")
        return '<';
    if (entity == "gt")
        return '>';
    if (entity == "amp")
        return '&';
    if (entity == "quot")
        return '"';
    if (entity == "apos")
        return '\'';
    // Beyond the five predefined names only character references are known, and they need at least
    // one character after "#".
    if (entity.size() < 2 || entity[0] != '#')
        return 0;
    // Only a lowercase "x" marks hexadecimal, so "#X41" is unknown and gives 0.
    const bool hex = entity[1] == 'x';
    unsigned int code = 0;
    for (size_t i = hex ? 2 : 1; i < entity.size(); ++i) {
        const char c = entity[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        code = code * (hex ? 16 : 10) + unsigned(digit);
        // Checked after each digit, so a long run of digits stops here before the value could
        // overflow.
        if (code > 0x10FFFF)
            return 0;
    }
    // 0 and the surrogate range are not characters, so they count as unknown like any other bad
    // reference.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return code;
}

} // namespace

// Parses a complete byte range. With no source and m_final set, running out of bytes is an error
// and never a request for more.
XmlPullParser::XmlPullParser(const char* begin, const char* end)
    : m_begin(begin), m_p(begin), m_end(end), m_tagBegin(begin)
{
    // A byte order mark is no content.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
    m_stack.reserve(16);
    m_attributes.reserve(8);
}

// Resumes parsing in the middle of a document: the open names are the elements already entered,
// and offset is where begin lies in the whole document, so error positions stay absolute.
XmlPullParser::XmlPullParser(const char* begin, const char* end, const std::vector<std::string>& open, qint64 offset)
    : m_dropped(offset), m_begin(begin), m_p(begin), m_end(end), m_tagBegin(begin), m_stack(open), m_depth(open.size())
{
    m_stack.reserve(16);
    m_attributes.reserve(8);
    // With elements already open, the root has been seen, so a new top-level start tag would count
    // as a second root.
    m_seenRoot = !open.empty();
}

// Streams: the delegated constructor leaves the range empty, and the first fill() supplies the
// first piece.
XmlPullParser::XmlPullParser(Source source) : XmlPullParser(nullptr, nullptr)
{
    m_source = std::move(source);
    m_final = false;
    // Room for the bytes kept plus one new piece, so that usual refills do not reallocate.
    m_window.reserve(ChunkSize * 2);
    fill();
    // The byte order mark is checked only after the first fill, since there are no bytes before
    // it.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
}

// Drops what has been consumed (but a capture), and appends the next piece of the source.
bool XmlPullParser::fill()
{
    if (m_final)
        return false;
    // Keeps the bytes from the capture start when a capture is open, so endCapture() can still
    // return them; otherwise it keeps them from the current position.
    const char* keep = m_capture && m_capture < m_p ? m_capture : m_p;
    const qsizetype drop = m_begin ? qsizetype(keep - m_begin) : 0;
    const qsizetype pAt = m_begin ? qsizetype(m_p - m_begin) - drop : 0;
    const qsizetype captureAt = m_capture ? qsizetype(m_capture - m_begin) - drop : -1;
    // A tag start that lies before the kept bytes is dropped; it is then set to the window's
    // front.
    const qsizetype tagAt = m_begin && m_tagBegin >= keep ? qsizetype(m_tagBegin - m_begin) - drop : 0;
    // The bytes kept go to the front of the window, which keeps its memory (remove() would leave the
    // room at the front, and the next resize() would take new memory for the back).
    const qsizetype kept = m_window.size() - drop;
    // Positions are turned into offsets before the move, and back into pointers at the end,
    // because the window's memory may move when it is resized.
    if (drop > 0 && kept > 0)
        std::memmove(m_window.data(), m_window.constData() + drop, size_t(kept));
    m_window.resize(kept);
    m_dropped += drop;
    // A construct still unfinished after the last piece (a long text) asks for twice as much each
    // time, so that it is scanned a few times over, not once per piece.
    const qint64 at = m_dropped + pAt;
    // A refill at the same absolute position as the last one means the piece was not enough, so
    // the piece doubles, up to 64 MiB. For example, a piece of C bytes grows to 2C and then 4C
    // while one long text is still unfinished.
    m_chunk = at == m_lastFillAt ? std::min<qint64>(m_chunk * 2, qint64(64) << 20) : ChunkSize;
    m_lastFillAt = at;
    const qsizetype had = m_window.size();
    m_window.resize(had + qsizetype(m_chunk));
    const qint64 got = m_source(m_window.data() + had, m_chunk);
    // A short or empty read shrinks the window back to the bytes actually received.
    m_window.resize(had + qsizetype(std::max<qint64>(got, 0)));
    if (got <= 0) {
        m_final = true;
        // The end of the source (0 bytes) is not an error: m_final makes any unfinished construct
        // an error on the retry. A negative result is a read error and empties the window.
        if (got < 0) {
            m_begin = m_p = m_end = m_window.constData();
            fail("无法读取");
            return false;
        }
    }
    m_begin = m_window.constData();
    m_p = m_begin + pAt;
    m_end = m_begin + m_window.size();
    m_tagBegin = m_begin + tagAt;
    m_capture = captureAt >= 0 ? m_begin + captureAt : nullptr;
    return true;
}

// Fails for good: every later next() returns Error.
XmlPullParser::Event XmlPullParser::fail(const char* why)
{
    m_failed = true;
    // Only the first reason is kept, with its absolute byte position in the document.
    if (m_error.isEmpty())
        m_error = QStringLiteral("XML 格式错误（位置 %1）：%2")
                      .arg(m_dropped + qint64(m_p - m_begin))
                      .arg(QString::fromUtf8(why));
    return Error;
}

// The caller retries after a refill. Nothing was consumed, so step() begins again at the same
// byte.
XmlPullParser::Event XmlPullParser::unfinished(const char* why)
{
    if (m_final)
        return fail(why);
    // Error is returned only as a placeholder; next() never passes it on while m_needMore is set.
    m_needMore = true;
    return Error;
}

// The element name without its namespace prefix.
std::string_view XmlPullParser::localName() const
{
    return localPart(m_name);
}

// Matched by the full name as written, prefix included, so "r:id" and "id" are different
// attributes. A missing attribute gives an empty view, and present tells it apart from an empty
// value.
std::string_view XmlPullParser::attribute(std::string_view name, bool* present) const
{
    for (const Attribute& a : m_attributes) {
        if (a.name == name) {
            if (present)
                *present = true;
            return a.value;
        }
    }
    if (present)
        *present = false;
    return {};
}

// Returns the bytes from the capture start up to the current position. Without an open capture it
// returns an empty view. Either way the capture ends.
std::string_view XmlPullParser::endCapture()
{
    const char* from = m_capture;
    m_capture = nullptr;
    return from ? std::string_view(from, size_t(m_p - from)) : std::string_view();
}

// Repeats step() until it no longer asks for more. After the source ends, fill() returns false
// without failing, m_final is set, and the next attempt turns any unfinished construct into an
// error, so the loop cannot spin.
XmlPullParser::Event XmlPullParser::next()
{
    for (;;) {
        if (m_failed)
            return Error;
        m_needMore = false;
        const Event e = step();
        if (!m_needMore)
            return e;
        // A read error from the source ends the parse. A plain end of the source goes round once
        // more with m_final set.
        if (!fill() && m_failed)
            return Error;
    }
}

// One event from the bytes at hand; m_needMore (and nothing consumed) when they end too early.
XmlPullParser::Event XmlPullParser::step()
{
    // The end event of a self-closing tag, issued on the call after its start event.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_stack[--m_depth];
        return EndElement;
    }
    m_cdata = false;
    while (m_p < m_end) {
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            // A text without a following "<" waits for more bytes, so that one Text event covers
            // the whole text up to the next tag when the source allows it.
            if (!lt && !m_final)
                return unfinished("");
            const char* stop = lt ? lt : m_end;
            // Outside the root only whitespace may stand. It is consumed without producing an
            // event.
            if (m_depth == 0) {
                for (const char* q = m_p; q < stop; ++q) {
                    if (!isSpace(*q))
                        return fail("根元素之外有文字");
                }
                m_p = stop;
                continue;
            }
            m_text = std::string_view(m_p, size_t(stop - m_p));
            m_p = stop;
            return Text;
        }
        // Remembered so that a refill keeps the tag start when the tag is unfinished.
        m_tagBegin = m_p;
        if (m_end - m_p < 2)
            return unfinished("标签没有结束");
        const char second = m_p[1];
        if (second != '?' && second != '!')
            return readTag();
        if (second == '?') {
            const char* close = find(m_p + 2, m_end, "?>");
            if (!close)
                return unfinished("处理指令没有结束");
            m_p = close + 2;
            continue;
        }
        // Waits for 9 bytes, the length of "<![CDATA[", so that a prefix cut off at the window's
        // end is not taken for a DOCTYPE.
        if (m_end - m_p < 9 && !m_final)
            return unfinished("");
        if (startsWith(m_p, m_end, "<!--")) {
            const char* close = find(m_p + 4, m_end, "-->");
            if (!close)
                return unfinished("注释没有结束");
            m_p = close + 3;
            continue;
        }
        // CDATA arrives as one Text event with m_cdata set, its content left undecoded.
        if (startsWith(m_p, m_end, "<![CDATA[")) {
            const char* close = find(m_p + 9, m_end, "]]>");
            if (!close)
                return unfinished("CDATA 没有结束");
            // CDATA is an error only outside the root.
            if (m_depth == 0)
                return fail("根元素之外有 CDATA");
            m_text = std::string_view(m_p + 9, size_t(close - m_p - 9));
            m_p = close + 3;
            m_cdata = true;
            return Text;
        }
        // Any other "<!" construct is a DOCTYPE (or something malformed), and it is refused as a
        // whole.
        return fail("含有不允许的 DOCTYPE 声明");
    }
    // When the bytes end between constructs, more are requested until the source is exhausted;
    // only then is the document checked for completeness.
    if (!m_final)
        return unfinished("");
    if (m_depth > 0)
        return fail("元素没有结束");
    if (!m_seenRoot)
        return fail("没有根元素");
    return EndOfDocument;
}

// Reads a start or end tag at m_p. m_p moves only when a whole tag was read, so an unfinished tag
// can be retried after a refill.
XmlPullParser::Event XmlPullParser::readTag()
{
    const char* p = m_p + 1;
    const bool closing = *p == '/';
    if (closing)
        ++p;
    const char* nameBegin = p;
    while (p < m_end && !isNameEnd(*p))
        ++p;
    // A name that reaches the window's end may go on in the next piece.
    if (p >= m_end)
        return unfinished("标签没有结束");
    if (p == nameBegin)
        return fail("标签没有名称");
    const std::string_view name(nameBegin, size_t(p - nameBegin));
    if (closing) {
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            return unfinished("结束标签没有结束");
        if (*p != '>')
            return fail("结束标签没有结束");
        // An end tag must match the innermost open element exactly, prefix included.
        if (m_depth == 0 || m_stack[m_depth - 1] != name)
            return fail("结束标签与开始标签不配对");
        m_p = p + 1;
        m_name = m_stack[--m_depth];
        return EndElement;
    }
    // A start tag at depth 0 after the root is a second root element.
    if (m_depth == 0 && m_seenRoot)
        return fail("有多个根元素");
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const char* before = p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            return unfinished("标签没有结束");
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 >= m_end)
                return unfinished("标签没有结束");
            if (p[1] != '>')
                return fail("标签没有结束");
            p += 2;
            empty = true;
            break;
        }
        // An attribute must follow whitespace, so text like a="1"b="2" is refused.
        if (p == before)
            return fail("属性之间缺少空白");
        const char* attrBegin = p;
        while (p < m_end && !isNameEnd(*p))
            ++p;
        if (p >= m_end)
            return unfinished("标签没有结束");
        if (p == attrBegin)
            return fail("属性没有名称");
        const std::string_view attrName(attrBegin, size_t(p - attrBegin));
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            return unfinished("属性没有值");
        if (*p != '=')
            return fail("属性没有值");
        ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            return unfinished("属性值没有引号");
        if (*p != '"' && *p != '\'')
            return fail("属性值没有引号");
        // The value ends at the same quote it started with, so the other quote character may
        // appear inside it.
        const char quote = *p++;
        // Values are short: one pass for the quote and a stray '<'.
        const char* close = p;
        while (close < m_end && *close != quote && *close != '<')
            ++close;
        if (close >= m_end)
            return unfinished("属性值没有结束");
        // A raw "<" is not allowed in an attribute value.
        if (*close == '<')
            return fail("属性值中有 <");
        // The value is kept raw; entities such as &amp; stay as written.
        const std::string_view value(p, size_t(close - p));
        m_attributes.push_back(Attribute{attrName, value});
        p = close + 1;
    }
    m_p = p;
    // The stack grows only when an element is deeper than any before. Shallower entries are
    // reused, and assign() keeps their memory.
    if (m_depth == m_stack.size())
        m_stack.emplace_back();
    m_stack[m_depth].assign(name.data(), name.size());
    m_name = m_stack[m_depth++];
    m_seenRoot = true;
    // A self-closing tag stays on the stack until the pending end event pops it.
    m_pendingEnd = empty;
    return StartElement;
}

// Called right after a StartElement. If the next "<" opens the matching end tag, it returns the
// raw text before it and consumes that end tag, so no EndElement event follows and the depth is
// already back. Otherwise it returns false and consumes nothing, leaving next() to handle the
// content.
bool XmlPullParser::readTextOnly(std::string_view* text)
{
    if (m_failed || m_pendingEnd || m_depth == 0)
        return false;
    const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
    // A child tag, a comment or CDATA (all starting with "<" not followed by "/") makes it refuse,
    // as does an end tag not yet in the window.
    if (!lt || m_end - lt < 2 || lt[1] != '/')
        return false;
    const std::string& name = m_stack[m_depth - 1];
    const char* p = lt + 2;
    // The strict "<=" leaves room for at least one byte after the name, where a ">" or whitespace
    // has to stand.
    if (size_t(m_end - p) <= name.size() || std::memcmp(p, name.data(), name.size()) != 0)
        return false;
    p += name.size();
    while (p < m_end && isSpace(*p))
        ++p;
    if (p >= m_end || *p != '>')
        return false; // another name, or the tag goes on past the bytes at hand: next() sorts it out
    *text = std::string_view(m_p, size_t(lt - m_p));
    m_tagBegin = lt;
    m_p = p + 1;
    m_cdata = false;
    m_name = m_stack[--m_depth];
    return true;
}

// Reads "<name>text</name>" standing exactly at the current position: no attributes, no whitespace
// inside the tags, and both tags within the bytes at hand. The depth is unchanged, because the
// child is entered and left in one step. Returns false and consumes nothing otherwise.
bool XmlPullParser::readTextChild(std::string_view name, std::string_view* text)
{
    if (m_failed || m_pendingEnd || m_depth == 0)
        return false;
    const size_t n = name.size();
    const char* p = m_p;
    // 2n+5 is the length of the two tags alone; for "v" that is 7 bytes, as in "<v></v>".
    if (size_t(m_end - p) < 2 * n + 5 || p[0] != '<' || std::memcmp(p + 1, name.data(), n) != 0 || p[n + 1] != '>')
        return false;
    const char* textBegin = p + n + 2;
    const char* lt = static_cast<const char*>(std::memchr(textBegin, '<', size_t(m_end - textBegin)));
    if (!lt || size_t(m_end - lt) < n + 3 || lt[1] != '/' || std::memcmp(lt + 2, name.data(), n) != 0 ||
        lt[n + 2] != '>')
        return false;
    *text = std::string_view(textBegin, size_t(lt - textBegin));
    m_tagBegin = lt;
    m_p = lt + n + 3;
    m_cdata = false;
    m_name = name; // as after the child's EndElement
    return true;
}

// Called after a StartElement: it consumes events up to that element's EndElement, whose depth
// falls below the one recorded here. It returns false on an error or when the document ends first.
bool XmlPullParser::skipElement()
{
    const size_t depth = m_depth;
    // A self-closing element has only its pending end event left to consume.
    if (m_pendingEnd) {
        next();
        return true;
    }
    for (;;) {
        const Event e = next();
        if (e == Error || e == EndOfDocument)
            return false;
        // Nested end tags leave the depth at or above the recorded one, so only the skipped
        // element's own end tag stops the loop.
        if (e == EndElement && m_depth < depth)
            return true;
    }
}

// Appends raw XML text with its entities and character references decoded, and with CR and CRLF
// turned into LF. For example, "a&amp;b\r\nc" gives "a&b\nc".
void AppendXmlText(std::string_view raw, QByteArray& out)
{
    size_t i = 0;
    while (i < raw.size()) {
        size_t plain = i;
        while (plain < raw.size() && raw[plain] != '&' && raw[plain] != '\r')
            ++plain;
        out.append(raw.data() + i, qsizetype(plain - i));
        i = plain;
        if (i >= raw.size())
            break;
        if (raw[i] == '\r') {
            out.append('\n');
            // A CRLF pair becomes a single LF, and a lone CR becomes LF as well.
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        // A reference must close within 12 characters of its "&". A farther semicolon, or none at
        // all, leaves the "&" as literal text.
        const size_t semicolon = raw.find(';', i + 1);
        const unsigned int code = (semicolon != std::string_view::npos && semicolon - i <= 12)
                                      ? entityValue(raw.substr(i + 1, semicolon - i - 1))
                                      : 0;
        // An unknown or invalid reference such as "&foo;" is kept as written, and scanning goes on
        // after its "&".
        if (code == 0) {
            out.append('&');
            ++i;
        } else {
            appendUtf8(code, out);
            i = semicolon + 1;
        }
    }
}
