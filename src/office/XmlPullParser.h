#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A pull parser for parts too big to build a tree of (worksheets of a hundred thousand cells). It
// reads bytes held in memory, or pulls them piece by piece from a source and keeps only a small
// window of them. It hands out elements and texts one at a time as views into those bytes, valid
// until the next call of next(), without copying or allocating per element; entities are left in
// the views (AppendXmlText decodes them). Like the tree loader of this layer it refuses a DOCTYPE,
// and it checks what a tree loader would: tags closed in order, one root, quoted attributes,
// nothing after the root but comments.
class XmlPullParser
{
public:
    enum Event { StartElement, EndElement, Text, EndOfDocument, Error };
    // Fills buffer with up to max bytes: their number, 0 at the end, -1 when reading failed.
    using Source = std::function<qint64(char* buffer, qint64 max)>;

    XmlPullParser(const char* begin, const char* end);
    explicit XmlPullParser(Source source);
    // Bytes in memory that begin inside elements already open: a stretch of a larger document whose
    // beginning another parser reads. open holds the names of those elements, outermost first, and
    // offset says where the bytes stand in the document (for the positions errors give). It reads
    // the stretch as a parser of the whole document would, once that stood there with those open.
    XmlPullParser(const char* begin, const char* end, const std::vector<std::string>& open, qint64 offset);

    Event next();
    // After StartElement: reads the rest of the element up to and including its end tag.
    // False on an error (then errorText() says why).
    bool skipElement();
    // After StartElement: when the element holds text only (no markup, not written <a/>) and its end
    // tag is at hand, gives that raw text (valid until the next call of next()) and reads past the
    // end tag, as next() would through Text and EndElement. Otherwise false, with nothing read.
    bool readTextOnly(std::string_view* text);
    // After StartElement: when the element's content begins with a child of that name written plainly
    // around text only (<v>text</v>: no attributes, no blanks in its tags), gives that raw text (valid
    // until the next call of next()) and reads past the child's end tag, as next() would through its
    // StartElement, Text and EndElement. Otherwise false, with nothing read. The short way through
    // the values of cells.
    bool readTextChild(std::string_view name, std::string_view* text);

    // StartElement and EndElement: the qualified name; localName() without the prefix.
    std::string_view name() const { return m_name; }
    std::string_view localName() const;
    // StartElement: whether the element was written <a/>. Its EndElement follows all the same.
    bool isEmptyElement() const { return m_pendingEnd; }
    struct Attribute
    {
        std::string_view name;  // as written
        std::string_view value; // raw
    };
    // StartElement: an attribute's raw value by its name as written; empty when missing.
    std::string_view attribute(std::string_view name, bool* present = nullptr) const;
    // StartElement: all its attributes in the order written (for readers that want several).
    const std::vector<Attribute>& attributes() const { return m_attributes; }
    // Text: the raw text (CDATA sections without their markers and with isCData() set).
    std::string_view text() const { return m_text; }
    bool isCData() const { return m_cdata; }
    // Elements open around the last event (the element itself included after StartElement).
    int depth() const { return int(m_depth); }
    // Their names, outermost first.
    std::vector<std::string> openElements() const
    {
        return std::vector<std::string>(m_stack.begin(), m_stack.begin() + std::ptrdiff_t(m_depth));
    }
    // After StartElement: where its tag begins in the bytes (valid as the views are).
    const char* tagBegin() const { return m_tagBegin; }
    // After StartElement: keeps the element's XML from its start tag on, until endCapture(), which
    // gives it (valid until the next call of next()).
    void beginCapture() { m_capture = m_tagBegin; }
    std::string_view endCapture();
    const QString& errorText() const { return m_error; }

private:
    Event fail(const char* why);
    // An unfinished construct at the end of the bytes: more are asked for, or it is an error.
    Event unfinished(const char* why);
    Event step();
    Event readTag();
    bool fill();

    static constexpr qint64 ChunkSize = 64 * 1024;
    Source m_source;
    QByteArray m_window;  // the bytes from a source not yet consumed
    qint64 m_dropped = 0; // bytes of the source before the window
    qint64 m_chunk = ChunkSize;
    qint64 m_lastFillAt = -1; // where reading stood at the last fill
    bool m_final = true;      // no more bytes will come
    bool m_needMore = false;  // the last step stopped at an unfinished construct
    const char* m_capture = nullptr;
    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const char* m_tagBegin;
    std::vector<std::string> m_stack; // names of the open elements (m_depth of them in use)
    size_t m_depth = 0;
    std::vector<Attribute> m_attributes;
    std::string_view m_name;
    std::string_view m_text;
    QString m_error;
    bool m_cdata = false;
    bool m_pendingEnd = false;
    bool m_seenRoot = false;
    bool m_failed = false;
};

// Appends raw XML text (or an attribute value) decoded: the five entities, character references,
// CR LF and lone CR as LF. Unknown entities stay as written.
void AppendXmlText(std::string_view raw, QByteArray& out);
