#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>
#include <vector>

// A pull parser over XML bytes held in memory, for parts too big to build a tree of (worksheets of
// a hundred thousand cells). It hands out elements and texts one at a time as views into the bytes,
// without copying or allocating per element; entities are left in the views (AppendXmlText decodes
// them). Like the tree loader of this layer it refuses a DOCTYPE, and it checks what a tree loader
// would: tags closed in order, one root, quoted attributes, nothing after the root but comments.
class XmlPullParser
{
public:
    enum Event { StartElement, EndElement, Text, EndOfDocument, Error };

    XmlPullParser(const char* begin, const char* end);

    Event next();
    // After StartElement: reads the rest of the element up to and including its end tag.
    // False on an error (then errorText() says why).
    bool skipElement();

    // StartElement and EndElement: the qualified name; localName() without the prefix.
    std::string_view name() const { return m_name; }
    std::string_view localName() const;
    // StartElement: whether the element was written <a/>. Its EndElement follows all the same.
    bool isEmptyElement() const { return m_pendingEnd; }
    // StartElement: an attribute's raw value by its name as written; empty when missing.
    std::string_view attribute(std::string_view name, bool* present = nullptr) const;
    // Text: the raw text (CDATA sections without their markers and with isCData() set).
    std::string_view text() const { return m_text; }
    bool isCData() const { return m_cdata; }
    // Elements open around the last event (the element itself included after StartElement).
    int depth() const { return int(m_stack.size()); }
    // Where the last tag began, and where reading goes on: together they delimit raw XML.
    const char* tagBegin() const { return m_tagBegin; }
    const char* position() const { return m_p; }
    const QString& errorText() const { return m_error; }

private:
    struct Attribute
    {
        std::string_view name;
        std::string_view value;
    };
    Event fail(const char* why);
    Event readTag();

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const char* m_tagBegin;
    std::vector<std::string_view> m_stack;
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
