/*
 * Extracts plain text from WordprocessingML with pugixml. Each paragraph is walked without
 * recursion, turning w:t text, tabs, breaks and non-breaking hyphens into characters. Subtrees
 * that skipsContent names are passed over: properties, deleted text, field codes, drawings and
 * mc:Fallback. forEachParagraph walks a container the same way and hands each w:p to a visitor.
 * firstParagraph and containerText are built on it.
 */
#include "output/office/DocxText.h"

#include "output/office/DocxXml.h"

#include <cstring>
#include <string>

using DocxXml::Is;

bool DocxText::skipsContent(pugi::xml_node element)
{
    const char* name = element.name();
    // Only "w:" names are checked against the list; of other names only mc:Fallback is skipped, so
    // an mc:AlternateContent is read through its Choice and not twice.
    if (std::strncmp(name, "w:", 2) == 0) {
        name += 2;
        static const char* const skipped[] = {
            "pPr",          "rPr",         "del",   "moveFrom", "instrText",         "delText",
            "delInstrText", "drawing",     "pict",  "object",   "footnoteReference", "endnoteReference",
            "sectPr",       "customXmlPr", "sdtPr", "sdtEndPr", "fldData",           "ruby",
            nullptr};
        // The nullptr at the end of the list stops this loop.
        for (int i = 0; skipped[i]; ++i) {
            if (std::strcmp(name, skipped[i]) == 0)
                return true;
        }
        return false;
    }
    return std::strcmp(name, "mc:Fallback") == 0;
}

namespace {

void appendParagraphText(pugi::xml_node paragraph, std::string& out)
{
    pugi::xml_node node = paragraph.first_child();
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            const char* name = node.name();
            if (std::strcmp(name, "w:t") == 0) {
                out += node.child_value();
            } else if (std::strcmp(name, "w:tab") == 0) {
                out += '\t';
            } else if (std::strcmp(name, "w:br") == 0) {
                const char* type = node.attribute("w:type").value();
                // A break with no type or textWrapping becomes "\n"; page and column breaks add
                // nothing.
                if (!*type || std::strcmp(type, "textWrapping") == 0)
                    out += '\n';
            } else if (std::strcmp(name, "w:cr") == 0) {
                out += '\n';
            } else if (std::strcmp(name, "w:noBreakHyphen") == 0) {
                out += '-';
            } else if (!DocxText::skipsContent(node)) {
                descend = true;
            }
        }
        // Iterative walk: enter the first child when allowed, else climb until a node with a next
        // sibling, stopping at the paragraph so the walk never leaves it.
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != paragraph && !node.next_sibling())
            node = node.parent();
        if (node == paragraph)
            break;
        node = node.next_sibling();
    }
}

} // namespace

QString DocxText::paragraphText(pugi::xml_node paragraph)
{
    std::string out;
    appendParagraphText(paragraph, out);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

void DocxText::forEachParagraph(pugi::xml_node container, const std::function<bool(pugi::xml_node)>& visit)
{
    pugi::xml_node node = container.first_child();
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            // A w:p is visited whole and not entered, so a paragraph nested inside another is not
            // visited on its own.
            if (Is(node, "w:p")) {
                if (!visit(node))
                    return;
            } else if (!skipsContent(node) && !Is(node, "w:tblPr") && !Is(node, "w:tcPr") && !Is(node, "w:trPr") &&
                       !Is(node, "w:tblGrid")) {
                descend = true;
            }
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != container && !node.next_sibling())
            node = node.parent();
        if (node == container)
            break;
        node = node.next_sibling();
    }
}

pugi::xml_node DocxText::firstParagraph(pugi::xml_node container)
{
    pugi::xml_node found;
    forEachParagraph(container, [&found](pugi::xml_node p) {
        found = p;
        // Returning false stops the walk at the first paragraph; with none, the null node stays.
        return false;
    });
    return found;
}

QString DocxText::containerText(pugi::xml_node container)
{
    std::string out;
    bool first = true;
    forEachParagraph(container, [&](pugi::xml_node p) {
        // Paragraphs are joined by CR LF, so a container without paragraphs gives "".
        if (!first)
            out += "\r\n";
        first = false;
        appendParagraphText(p, out);
        return true;
    });
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}
