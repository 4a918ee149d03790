/*
 * Reads XML held in memory one event at a time, without building a tree. next() walks the bytes
 * with m_p, skipping declarations and comments, and hands texts and tags out as string_views into
 * the caller's buffer. readTag() parses a tag and its attributes; m_stack holds the open element
 * names so end tags can be matched and depth() reported. An element written <a/> sets
 * m_pendingEnd, so the next call to next() gives its EndElement. After the first error every later
 * call returns Error, and AppendXmlText decodes the raw views on request.
 */
#include "output/office/XmlPullParser.h"

#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// '<' ends a name too, so "<a<b" yields the name "a" and the tag then fails for want of '>' or an
// attribute.
bool isNameEnd(char c)
{
    return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '"' || c == '\'' || c == '<';
}

bool startsWith(const char* p, const char* end, const char* literal)
{
    const size_t n = std::strlen(literal);
    return size_t(end - p) >= n && std::memcmp(p, literal, n) == 0;
}

// Finds the first occurrence of literal in [p, end) by jumping with memchr to each candidate first
// byte and then comparing the whole literal; nullptr when it does not occur.
const char* find(const char* p, const char* end, const char* literal)
{
    const size_t n = std::strlen(literal);
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, literal[0], size_t(end - p)));
        if (!p)
            return nullptr;
        if (size_t(end - p) >= n && std::memcmp(p, literal, n) == 0)
            return p;
        ++p;
    }
    return nullptr;
}

// "x:row" gives "row"; rfind takes the last colon, and a name without one is returned whole.
std::string_view localPart(std::string_view name)
{
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Encodes one code point as 1 to 4 UTF-8 bytes; e.g. 0x4E2D (≥0x800, <0x10000) gives 0xE4, 0xB8
// (0x138 & 0x3F = 0x38), 0xAD. Callers pass only values entityValue accepted, never 0 or a
// surrogate.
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
    // "#" alone, or "#x" with no digits, leaves code at 0 and so returns 0 below.
    if (entity.size() < 2 || entity[0] != '#')
        return 0;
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
        // Checked after every digit, so a long run of digits stops before the unsigned value can
        // wrap.
        if (code > 0x10FFFF)
            return 0;
    }
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return code;
}

} // namespace

XmlPullParser::XmlPullParser(const char* begin, const char* end)
    : m_begin(begin), m_p(begin), m_end(end), m_tagBegin(begin)
{
    // A byte order mark is no content.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
    // Sized for common nesting and attribute counts, so typical documents reuse these vectors
    // without reallocating.
    m_stack.reserve(16);
    m_attributes.reserve(8);
}

XmlPullParser::Event XmlPullParser::fail(const char* why)
{
    m_failed = true;
    // The position is the byte offset of m_p from the start of the buffer, byte order mark
    // included.
    m_error = QStringLiteral("XML 格式错误（位置 %1）：%2").arg(qint64(m_p - m_begin)).arg(QString::fromUtf8(why));
    return Error;
}

std::string_view XmlPullParser::localName() const
{
    return localPart(m_name);
}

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

XmlPullParser::Event XmlPullParser::next()
{
    if (m_failed)
        return Error;
    // The synthetic end of an <a/> element: its name is still on the stack from readTag, so it is
    // popped only now.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_stack.back();
        m_stack.pop_back();
        return EndElement;
    }
    m_cdata = false;
    while (m_p < m_end) {
        if (*m_p != '<') {
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
            const char* stop = lt ? lt : m_end;
            // Before the root and after it only whitespace may stand between markup; such runs are
            // consumed without an event.
            if (m_stack.empty()) {
                for (const char* q = m_p; q < stop; ++q) {
                    if (!isSpace(*q))
                        return fail("根元素之外有文字");
                }
                m_p = stop;
                continue;
            }
            // Text runs up to the next '<' or to the end; entities stay undecoded in the view.
            m_text = std::string_view(m_p, size_t(stop - m_p));
            m_p = stop;
            return Text;
        }
        m_tagBegin = m_p;
        // Declarations and processing instructions are skipped wherever they stand, inside the
        // root or outside it.
        if (startsWith(m_p, m_end, "<?")) {
            const char* close = find(m_p + 2, m_end, "?>");
            if (!close)
                return fail("处理指令没有结束");
            m_p = close + 2;
            continue;
        }
        if (startsWith(m_p, m_end, "<!--")) {
            const char* close = find(m_p + 4, m_end, "-->");
            if (!close)
                return fail("注释没有结束");
            m_p = close + 3;
            continue;
        }
        if (startsWith(m_p, m_end, "<![CDATA[")) {
            const char* close = find(m_p + 9, m_end, "]]>");
            if (!close)
                return fail("CDATA 没有结束");
            if (m_stack.empty())
                return fail("根元素之外有 CDATA");
            m_text = std::string_view(m_p + 9, size_t(close - m_p - 9));
            m_p = close + 3;
            m_cdata = true;
            return Text;
        }
        // Any other "<!" construct is refused, DOCTYPE included, so no entity declarations are
        // ever processed.
        if (startsWith(m_p, m_end, "<!"))
            return fail("含有不允许的 DOCTYPE 声明");
        return readTag();
    }
    // Input ending with elements still open, or with no element at all, is an error rather than
    // EndOfDocument.
    if (!m_stack.empty())
        return fail("元素没有结束");
    if (!m_seenRoot)
        return fail("没有根元素");
    return EndOfDocument;
}

XmlPullParser::Event XmlPullParser::readTag()
{
    const char* p = m_p + 1;
    const bool closing = p < m_end && *p == '/';
    if (closing)
        ++p;
    const char* nameBegin = p;
    while (p < m_end && !isNameEnd(*p))
        ++p;
    if (p == nameBegin)
        return fail("标签没有名称");
    const std::string_view name(nameBegin, size_t(p - nameBegin));
    if (closing) {
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || *p != '>')
            return fail("结束标签没有结束");
        // End tags must close the innermost open element; names are compared byte for byte, prefix
        // included.
        if (m_stack.empty() || m_stack.back() != name)
            return fail("结束标签与开始标签不配对");
        m_p = p + 1;
        m_name = name;
        m_stack.pop_back();
        return EndElement;
    }
    // A second start tag at depth 0 after the root has closed is refused.
    if (m_stack.empty() && m_seenRoot)
        return fail("有多个根元素");
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        // before marks where this round began: a new attribute name must follow whitespace, so
        // a="1"b="2" is refused.
        const char* before = p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end)
            return fail("标签没有结束");
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 >= m_end || p[1] != '>')
                return fail("标签没有结束");
            p += 2;
            empty = true;
            break;
        }
        if (p == before)
            return fail("属性之间缺少空白");
        const char* attrBegin = p;
        while (p < m_end && !isNameEnd(*p))
            ++p;
        if (p == attrBegin)
            return fail("属性没有名称");
        const std::string_view attrName(attrBegin, size_t(p - attrBegin));
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || *p != '=')
            return fail("属性没有值");
        ++p;
        while (p < m_end && isSpace(*p))
            ++p;
        if (p >= m_end || (*p != '"' && *p != '\''))
            return fail("属性值没有引号");
        const char quote = *p++;
        // The value ends at the next matching quote; the other quote character may appear inside
        // it.
        const char* close = static_cast<const char*>(std::memchr(p, quote, size_t(m_end - p)));
        if (!close)
            return fail("属性值没有结束");
        const std::string_view value(p, size_t(close - p));
        if (value.find('<') != std::string_view::npos)
            return fail("属性值中有 <");
        // Attributes are kept as raw views in written order; with a name written twice,
        // attribute() returns the first.
        m_attributes.push_back(Attribute{attrName, value});
        p = close + 1;
    }
    m_p = p;
    m_name = name;
    m_stack.push_back(name);
    m_seenRoot = true;
    m_pendingEnd = empty;
    return StartElement;
}

bool XmlPullParser::skipElement()
{
    const size_t depth = m_stack.size();
    // For <a/> the element has no content: one next() delivers its pending EndElement.
    if (m_pendingEnd) {
        next();
        return true;
    }
    // depth includes the element just started; its own EndElement is the first that drops the
    // stack below that size.
    for (;;) {
        const Event e = next();
        if (e == Error || e == EndOfDocument)
            return false;
        if (e == EndElement && m_stack.size() < depth)
            return true;
    }
}

void AppendXmlText(std::string_view raw, QByteArray& out)
{
    size_t i = 0;
    while (i < raw.size()) {
        size_t plain = i;
        // Copies plain runs in bulk and stops only at '&' or CR, the two things that need
        // rewriting.
        while (plain < raw.size() && raw[plain] != '&' && raw[plain] != '\r')
            ++plain;
        out.append(raw.data() + i, qsizetype(plain - i));
        i = plain;
        if (i >= raw.size())
            break;
        if (raw[i] == '\r') {
            out.append('\n');
            // CR LF becomes one LF, and so does a lone CR.
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        // Only a ';' within 12 bytes of the '&' is tried; "&amp;" gives "amp" and '&', while
        // "&nbsp;" is unknown, so only the '&' is written here and the rest is copied as plain
        // text on the next round.
        const size_t semicolon = raw.find(';', i + 1);
        const unsigned int code = (semicolon != std::string_view::npos && semicolon - i <= 12)
                                      ? entityValue(raw.substr(i + 1, semicolon - i - 1))
                                      : 0;
        if (code == 0) {
            out.append('&');
            ++i;
        } else {
            appendUtf8(code, out);
            i = semicolon + 1;
        }
    }
}
