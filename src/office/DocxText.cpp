/*
 * Extracts the plain text a reader sees from WordprocessingML. A shared filter decides which
 * elements hide their content (deleted text, field codes, properties, drawings, fallbacks), and
 * two iterative depth-first walks use it: one gathers text, tabs and breaks inside a paragraph,
 * the other visits each paragraph of a container in document order. containerText joins paragraph
 * texts with CRLF, and firstParagraph stops the visit at the first match.
 */
#include "office/DocxText.h"

#include "office/DocxXml.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

using DocxXml::Is;

namespace {

// Elements whose content is not text a reader sees (names without their "w:" prefix). Looked up by first
// letter: this runs for every element of a document.
bool skippedWordElement(std::string_view name)
{
    if (name.empty())
        return false;
    auto any = [name](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Switching on the first letter means most names are rejected with a single comparison.
    switch (name[0]) {
    case 'c':
        return name == "customXmlPr";
    case 'd':
        return any({"del", "delText", "delInstrText", "drawing"});
    case 'e':
        return name == "endnoteReference";
    case 'f':
        return any({"footnoteReference", "fldData"});
    case 'i':
        return name == "instrText";
    case 'm':
        return name == "moveFrom";
    case 'o':
        return name == "object";
    case 'p':
        return any({"pPr", "pict"});
    case 'r':
        return any({"rPr", "ruby"});
    case 's':
        return any({"sectPr", "sdtPr", "sdtEndPr"});
    default:
        return false;
    }
}

} // namespace

bool DocxText::skipsContent(pugi::xml_node element)
{
    const std::string_view name = element.name();
    if (name.starts_with("w:"))
        return skippedWordElement(name.substr(2));
    // Only w: and mc:Fallback names are filtered; so for mc:AlternateContent the w: content under
    // mc:Choice is read while the fallback is skipped.
    return name == "mc:Fallback";
}

namespace {

void appendParagraphText(pugi::xml_node paragraph, std::string& out)
{
    pugi::xml_node node = paragraph.first_child();
    // Walks the paragraph without recursion: go down into a child when allowed, otherwise climb
    // until an ancestor has a next sibling, and stop on reaching the paragraph again.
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
                // Only plain line breaks give "\n"; page and column breaks add nothing.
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
        // Text-producing elements are never entered, and neither are skipped ones, so their
        // children are not read.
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

namespace {

bool tableProperties(pugi::xml_node node)
{
    const std::string_view name = node.name();
    // The check on the third character lets most names fail before the string comparisons.
    return name.size() > 3 && name[2] == 't' &&
           (name == "w:tblPr" || name == "w:tcPr" || name == "w:trPr" || name == "w:tblGrid");
}

} // namespace

void DocxText::forEachParagraph(pugi::xml_node container, const std::function<bool(pugi::xml_node)>& visit)
{
    pugi::xml_node node = container.first_child();
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            if (Is(node, "w:p")) {
                // A matched paragraph is not entered, so paragraphs nested inside it are not
                // visited separately; returning false from visit ends the whole walk.
                if (!visit(node))
                    return;
            } else if (!skipsContent(node) && !tableProperties(node)) {
                // Tables, rows, cells and content controls are entered, so their paragraphs are
                // visited in document order.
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
        return false;
    });
    // A null node when the container holds no paragraph.
    return found;
}

QString DocxText::containerText(pugi::xml_node container)
{
    std::string out;
    bool first = true;
    forEachParagraph(container, [&](pugi::xml_node p) {
        // A separator goes only between paragraphs, e.g. two paragraphs "a" and "b" give "a\r\nb";
        // a container with no paragraphs gives an empty string.
        if (!first)
            out += "\r\n";
        first = false;
        appendParagraphText(p, out);
        return true;
    });
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}
