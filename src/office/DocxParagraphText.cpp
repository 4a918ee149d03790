/*
 * Keeps a flat copy of one paragraph's text and, for every w:t and every non-text mark, the node
 * and the range of text it covers, so positions in text() map back to XML nodes. collect() builds
 * this map. replace() and splitAt() rewrite the XML directly and then call collect() again, so
 * offsets taken before an edit are stale after it. Positions are QString code-unit offsets into
 * text().
 */
#include "office/DocxParagraphText.h"

#include "office/DocxText.h"
#include "office/DocxXml.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

using DocxXml::Is;

DocxParagraphText::DocxParagraphText(pugi::xml_node paragraph) : m_paragraph(paragraph)
{
    collect();
}

// Iterative depth-first walk: it descends into every element except w:t, the marks and whatever
// DocxText::skipsContent excludes, then climbs to the next unvisited sibling.
void DocxParagraphText::collect()
{
    m_text.clear();
    m_pieces.clear();
    pugi::xml_node node = m_paragraph.first_child();
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            const char* name = node.name();
            if (std::strcmp(name, "w:t") == 0) {
                const QString t = QString::fromUtf8(node.child_value());
                m_pieces.push_back({node, int(m_text.size()), int(t.size()), true});
                m_text += t;
            } else if (std::strcmp(name, "w:tab") == 0 || std::strcmp(name, "w:br") == 0 ||
                       std::strcmp(name, "w:cr") == 0 || std::strcmp(name, "w:noBreakHyphen") == 0 ||
                       std::strcmp(name, "w:sym") == 0 || std::strcmp(name, "w:drawing") == 0 ||
                       std::strcmp(name, "w:pict") == 0 || std::strcmp(name, "w:object") == 0) {
                // Each mark takes exactly one U+0000 character, so its piece always has length 1.
                m_pieces.push_back({node, int(m_text.size()), 1, false});
                m_text += QChar(0);
            } else if (!DocxText::skipsContent(node)) {
                descend = true;
            }
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until it reaches an ancestor that has a next sibling; reaching the paragraph
        // itself ends the walk.
        while (node != m_paragraph && !node.next_sibling())
            node = node.parent();
        if (node == m_paragraph)
            break;
        node = node.next_sibling();
    }
}

// Linear search; a position at or past the end of the text, or negative, gives -1.
int DocxParagraphText::pieceAt(int position) const
{
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const Piece& p = m_pieces[i];
        if (position >= p.start && position < p.start + p.length)
            return int(i);
    }
    return -1;
}

void DocxParagraphText::replace(int start, int length, const QString& replacement)
{
    const int first = pieceAt(start);
    // Only a range that starts inside a text piece is replaced; a start on a mark or past the end,
    // or a negative length, leaves the paragraph unchanged.
    if (first < 0 || !m_pieces[size_t(first)].isText || length < 0)
        return;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = replacement.split(lineBreak);

    // The later pieces inside the range lose their share of it.
    const Piece& head = m_pieces[size_t(first)];
    const int local = start - head.start;
    // The part of the range beyond the head piece. With head length 5, local 3 and length 6, the
    // head covers 2 characters and 4 remain.
    int remaining = length - std::min(length, head.length - local);
    std::vector<pugi::xml_node> emptied;
    for (size_t i = size_t(first) + 1; i < m_pieces.size() && remaining > 0; ++i) {
        const Piece& p = m_pieces[i];
        const int take = std::min(remaining, p.length);
        remaining -= take;
        // Marks and fully covered text pieces are removed; a partly covered text piece keeps only
        // the characters after the taken ones.
        if (!p.isText || take == p.length) {
            emptied.push_back(p.node);
        } else {
            const QString rest = QString::fromUtf8(p.node.child_value()).mid(take);
            DocxXml::SetText(p.node, rest);
        }
    }

    const QString headText = QString::fromUtf8(head.node.child_value());
    const QString prefix = headText.left(local);
    // Empty when the range runs past the end of the head piece, since that part was trimmed from
    // later pieces above.
    const QString suffix = headText.mid(std::min(int(headText.size()), local + length));
    pugi::xml_node t = head.node;
    pugi::xml_node run = t.parent();
    if (lines.size() == 1) {
        const QString all = prefix + lines.front() + suffix;
        // A head piece left with no text is removed rather than kept as an empty w:t.
        if (all.isEmpty())
            emptied.push_back(t);
        else
            DocxXml::SetText(t, all);
    } else {
        // The first line goes into the head piece. Each further line goes into a new w:t after a
        // w:br in the same run, and the suffix is appended to the last one: "a\nb" gives
        // prefix+"a", w:br, "b"+suffix.
        DocxXml::SetText(t, prefix + lines.front());
        pugi::xml_node last = t;
        for (qsizetype k = 1; k < lines.size(); ++k) {
            last = run.insert_child_after("w:br", last);
            last = run.insert_child_after("w:t", last);
            DocxXml::SetText(last, k + 1 == lines.size() ? lines.at(k) + suffix : lines.at(k));
        }
    }
    // Each parent is noted once, before its child is detached, so every affected run is checked
    // for emptiness exactly once.
    std::vector<pugi::xml_node> parents;
    for (pugi::xml_node n : emptied) {
        pugi::xml_node parent = n.parent();
        if (std::find(parents.begin(), parents.end(), parent) == parents.end())
            parents.push_back(parent);
        parent.remove_child(n);
    }
    // A run left with nothing but its properties goes too.
    for (pugi::xml_node parent : parents) {
        bool hollow = Is(parent, "w:r");
        for (pugi::xml_node c = parent.first_child(); c && hollow; c = c.next_sibling())
            hollow = Is(c, "w:rPr") || c.type() != pugi::node_element;
        if (hollow)
            parent.parent().remove_child(parent);
    }
    collect();
}

pugi::xml_node DocxParagraphText::splitAt(int position)
{
    pugi::xml_node moveFrom;
    pugi::xml_node container = m_paragraph;
    const int index = pieceAt(position);
    if (index >= 0) {
        const Piece& p = m_pieces[size_t(index)];
        container = p.node.parent();
        // A split at the very start of a text piece, or on a mark, moves the whole piece;
        // otherwise the w:t is cut in two.
        if (p.isText && position > p.start) {
            const QString text = QString::fromUtf8(p.node.child_value());
            const int local = position - p.start;
            DocxXml::SetText(p.node, text.left(local));
            pugi::xml_node second = container.insert_child_after("w:t", p.node);
            DocxXml::SetText(second, text.mid(local));
            moveFrom = second;
        } else {
            moveFrom = p.node;
        }
    }
    // Split every element between the piece and the paragraph: the part from moveFrom on goes
    // into a copy of the element placed right after it.
    while (container != m_paragraph) {
        if (moveFrom) {
            // The copy gets the same name and attributes and sits right after the original.
            pugi::xml_node copy = container.parent().insert_child_after(container.name(), container);
            for (pugi::xml_attribute a = container.first_attribute(); a; a = a.next_attribute())
                copy.append_attribute(a.name()).set_value(a.value());
            pugi::xml_node props = container.first_child();
            const char* propsName = props.name();
            const size_t len = std::strlen(propsName);
            // A leading properties child such as w:rPr is copied, so the moved half keeps its
            // formatting; it is not copied when it is itself the node being moved.
            if (props != moveFrom && len > 2 && std::strcmp(propsName + len - 2, "Pr") == 0)
                copy.append_copy(props);
            // moveFrom and every later sibling move into the copy, and the copy then becomes what
            // moves at the next level up.
            for (pugi::xml_node n = moveFrom; n;) {
                pugi::xml_node next = n.next_sibling();
                copy.append_move(n);
                n = next;
            }
            moveFrom = copy;
        } else {
            moveFrom = container.next_sibling();
        }
        container = container.parent();
    }
    pugi::xml_node second = m_paragraph.parent().insert_child_after("w:p", m_paragraph);
    if (pugi::xml_node pPr = m_paragraph.child("w:pPr")) {
        // pPr is copied first so it stays the first child of the new paragraph; the original loses
        // its w:sectPr.
        second.append_copy(pPr);
        pPr.remove_child("w:sectPr");
    }
    // When moveFrom is null, that is position at or past the end, the new paragraph holds only the
    // copied pPr.
    for (pugi::xml_node n = moveFrom; n;) {
        pugi::xml_node next = n.next_sibling();
        second.append_move(n);
        n = next;
    }
    collect();
    return second;
}
