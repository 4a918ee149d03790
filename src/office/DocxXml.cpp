/*
 * Normalises the namespace prefixes of loaded parts and edits property elements in the child order
 * the schema fixes. NormalisePrefixes reads the namespace declarations of the root element, maps
 * each prefix bound to a known URI onto the usual one, and renames every element and attribute
 * below it. After that the rest of the code can match names such as "w:p" with plain string
 * comparison. EnsureChild and EnsureProperties find or create children at their schema place,
 * guided by the null-terminated order arrays, and SetValue builds on EnsureChild. IsOn, IntValue,
 * SetText and XmlSafe read and write attribute and text values.
 */
#include "office/DocxXml.h"

#include <QByteArray>

#include <string>
#include <unordered_map>
#include <vector>

namespace DocxXml {

// Child names of w:rPr in schema order. Like every order array here it ends with nullptr, which
// EnsureChild's loops use as the end mark. A name missing from an array makes EnsureChild append
// that child last.
const char* const RunPropertyOrder[] = {"w:rStyle",
                                        "w:rFonts",
                                        "w:b",
                                        "w:bCs",
                                        "w:i",
                                        "w:iCs",
                                        "w:caps",
                                        "w:smallCaps",
                                        "w:strike",
                                        "w:dstrike",
                                        "w:outline",
                                        "w:shadow",
                                        "w:emboss",
                                        "w:imprint",
                                        "w:noProof",
                                        "w:snapToGrid",
                                        "w:vanish",
                                        "w:webHidden",
                                        "w:color",
                                        "w:spacing",
                                        "w:w",
                                        "w:kern",
                                        "w:position",
                                        "w:sz",
                                        "w:szCs",
                                        "w:highlight",
                                        "w:u",
                                        "w:effect",
                                        "w:bdr",
                                        "w:shd",
                                        "w:fitText",
                                        "w:vertAlign",
                                        "w:rtl",
                                        "w:cs",
                                        "w:em",
                                        "w:lang",
                                        "w:eastAsianLayout",
                                        "w:specVanish",
                                        "w:oMath",
                                        "w:rPrChange",
                                        nullptr};

// Child names of w:pPr in schema order. w:rPr and w:sectPr sit near the end, so a new w:jc is
// still placed before them.
const char* const ParagraphPropertyOrder[] = {"w:pStyle",
                                              "w:keepNext",
                                              "w:keepLines",
                                              "w:pageBreakBefore",
                                              "w:framePr",
                                              "w:widowControl",
                                              "w:numPr",
                                              "w:suppressLineNumbers",
                                              "w:pBdr",
                                              "w:shd",
                                              "w:tabs",
                                              "w:suppressAutoHyphens",
                                              "w:kinsoku",
                                              "w:wordWrap",
                                              "w:overflowPunct",
                                              "w:topLinePunct",
                                              "w:autoSpaceDE",
                                              "w:autoSpaceDN",
                                              "w:bidi",
                                              "w:adjustRightInd",
                                              "w:snapToGrid",
                                              "w:spacing",
                                              "w:ind",
                                              "w:contextualSpacing",
                                              "w:mirrorIndents",
                                              "w:suppressOverlap",
                                              "w:jc",
                                              "w:textDirection",
                                              "w:textAlignment",
                                              "w:textboxTightWrap",
                                              "w:outlineLvl",
                                              "w:divId",
                                              "w:cnfStyle",
                                              "w:rPr",
                                              "w:sectPr",
                                              "w:pPrChange",
                                              nullptr};

// Child names of w:tblPr in schema order, four to a row.
const char* const TablePropertyOrder[] = {
    "w:tblStyle",  "w:tblpPr",     "w:tblOverlap",     "w:bidiVisual", "w:tblStyleRowBandSize", "w:tblStyleColBandSize",
    "w:tblW",      "w:jc",         "w:tblCellSpacing", "w:tblInd",     "w:tblBorders",          "w:shd",
    "w:tblLayout", "w:tblCellMar", "w:tblLook",        "w:tblCaption", "w:tblDescription",      "w:tblPrChange",
    nullptr};

// Child names of w:trPr in schema order.
const char* const RowPropertyOrder[] = {"w:cnfStyle", "w:divId",     "w:gridBefore", "w:gridAfter", "w:wBefore",
                                        "w:wAfter",   "w:cantSplit", "w:trHeight",   "w:tblHeader", "w:tblCellSpacing",
                                        "w:jc",       "w:hidden",    "w:ins",        "w:del",       "w:trPrChange",
                                        nullptr};

// Child names of w:tcPr in schema order.
const char* const CellPropertyOrder[] = {"w:cnfStyle",  "w:tcW",       "w:gridSpan",   "w:hMerge",  "w:vMerge",
                                         "w:tcBorders", "w:shd",       "w:noWrap",     "w:tcMar",   "w:textDirection",
                                         "w:tcFitText", "w:vAlign",    "w:hideMark",   "w:headers", "w:cellIns",
                                         "w:cellDel",   "w:cellMerge", "w:tcPrChange", nullptr};

// Child names of w:sectPr in schema order; header and footer references come first.
const char* const SectionPropertyOrder[] = {"w:headerReference",
                                            "w:footerReference",
                                            "w:footnotePr",
                                            "w:endnotePr",
                                            "w:type",
                                            "w:pgSz",
                                            "w:pgMar",
                                            "w:paperSrc",
                                            "w:pgBorders",
                                            "w:lnNumType",
                                            "w:pgNumType",
                                            "w:cols",
                                            "w:formProt",
                                            "w:vAlign",
                                            "w:noEndnote",
                                            "w:titlePg",
                                            "w:textDirection",
                                            "w:bidi",
                                            "w:rtlGutter",
                                            "w:docGrid",
                                            "w:printerSettings",
                                            "w:sectPrChange",
                                            nullptr};

namespace {

// One namespace URI and the prefix this code uses for it.
struct KnownNamespace
{
    const char* uri;
    const char* prefix;
};

// The transitional URIs and the purl.oclc.org ones map to the same prefix, so both kinds of
// document are matched by the same names. The URI itself is kept; only the prefix changes.
const KnownNamespace knownNamespaces[] = {
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", "w"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
    {"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing", "wp"},
    {"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing", "wp"},
    {"urn:schemas-microsoft-com:vml", "v"},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
};

// Linear search. Returns nullptr for any URI not listed, and NormalisePrefixes leaves such
// declarations alone.
const char* wantedPrefix(const char* uri)
{
    for (const KnownNamespace& known : knownNamespaces) {
        if (std::strcmp(known.uri, uri) == 0)
            return known.prefix;
    }
    return nullptr;
}

// "w:t" with the prefix replaced according to the map; empty when nothing changes.
std::string renamed(const char* name, const std::unordered_map<std::string, std::string>& map, bool element)
{
    // The prefix is everything before the first colon. The lookup uses it without the colon, and
    // the result keeps the colon and local name: "ns0:p" with ns0 mapped to w gives "w:p".
    const char* colon = std::strchr(name, ':');
    // An unprefixed element takes the default namespace. It is renamed only when the root's xmlns=
    // points at a known URI, which puts "" in the map; "p" then becomes "w:p".
    if (!colon) {
        if (!element)
            return {}; // unprefixed attributes belong to no namespace
        auto it = map.find(std::string());
        if (it == map.end())
            return {};
        return it->second + ':' + name;
    }
    auto it = map.find(std::string(name, colon));
    if (it == map.end())
        return {};
    return it->second + colon;
}

} // namespace

// Only the namespace declarations of the root element are read, and the resulting mapping is
// applied to the whole tree.
void NormalisePrefixes(pugi::xml_document& doc)
{
    pugi::xml_node root = doc.document_element();
    if (!root)
        return;
    std::unordered_map<std::string, std::string> map; // producer's prefix -> ours
    std::vector<std::pair<std::string, std::string>> declare;
    // Example: xmlns:ns0 with the WordprocessingML URI gives map["ns0"] = "w" and queues xmlns:w
    // with that same URI. A declaration that already uses the wanted prefix is skipped.
    for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        std::string prefix;
        if (std::strcmp(name, "xmlns") == 0)
            prefix.clear();
        else if (std::strncmp(name, "xmlns:", 6) == 0)
            prefix = name + 6;
        else
            continue;
        const char* wanted = wantedPrefix(a.value());
        if (!wanted || prefix == wanted)
            continue;
        map[prefix] = wanted;
        declare.emplace_back(std::string("xmlns:") + wanted, a.value());
    }
    // No prefix needs renaming, so the declarations and the walk below are skipped.
    if (map.empty())
        return;
    // The old declarations stay on the root, so the producer's prefixes still resolve wherever
    // they remain, such as inside attribute values, which are not rewritten. A root that already
    // has an attribute of the new name keeps it as it is.
    for (const auto& [name, uri] : declare) {
        if (!root.attribute(name.c_str()))
            root.append_attribute(name.c_str()).set_value(uri.c_str());
    }
    // Iterative walk: documents can be deeply nested.
    pugi::xml_node node = root;
    // Pre-order walk without recursion. It descends to the first child, or else climbs until a
    // node has a next sibling, and it ends on reaching root again. Non-element nodes are passed
    // through but not renamed.
    while (node) {
        if (node.type() == pugi::node_element) {
            const std::string name = renamed(node.name(), map, true);
            if (!name.empty())
                node.set_name(name.c_str());
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                // Namespace declarations keep their names, including the xmlns:w ones just added.
                if (std::strncmp(a.name(), "xmlns", 5) == 0)
                    continue;
                const std::string attributeName = renamed(a.name(), map, false);
                if (!attributeName.empty())
                    a.set_name(attributeName.c_str());
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != root)
            node = node.parent();
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
}

// A new child goes before the first existing child, in document order, whose rank in order is
// higher than name's. Example: a w:pPr holds w:pStyle and w:jc, and w:spacing (rank 21) is asked
// for. It passes w:pStyle (rank 0) and is inserted before w:jc (rank 26). Children not listed in
// order never match. An existing child of that name is returned where it stands.
pugi::xml_node EnsureChild(pugi::xml_node parent, const char* name, const char* const* order)
{
    if (pugi::xml_node existing = parent.child(name))
        return existing;
    int rank = -1;
    // rank stays -1 when name is not listed, and the child is then appended.
    for (int i = 0; order[i]; ++i) {
        if (std::strcmp(order[i], name) == 0) {
            rank = i;
            break;
        }
    }
    if (rank >= 0) {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            // For each existing child only the names after rank are compared.
            for (int i = rank + 1; order[i]; ++i) {
                if (std::strcmp(order[i], child.name()) == 0)
                    return parent.insert_child_before(name, child);
            }
        }
    }
    return parent.append_child(name);
}

// Returns an existing properties element wherever it sits. A new one goes first, or second when
// the element starts with w:tblPrEx.
pugi::xml_node EnsureProperties(pugi::xml_node element, const char* name)
{
    if (pugi::xml_node existing = element.child(name))
        return existing;
    // w:tblPrEx comes before w:trPr in a row; everything else puts its properties first.
    pugi::xml_node first = element.first_child();
    // Is() demands an element node, so a leading comment or text node makes the new properties
    // element go first.
    if (Is(first, "w:tblPrEx"))
        return element.insert_child_after(name, first);
    return element.prepend_child(name);
}

// Overwrites any existing w:val and keeps the child's other attributes; a missing child is first
// created at its schema place.
void SetValue(pugi::xml_node properties, const char* name, const char* value, const char* const* order)
{
    pugi::xml_node child = EnsureChild(properties, name, order);
    pugi::xml_attribute val = child.attribute("w:val");
    if (!val)
        val = child.append_attribute("w:val");
    val.set_value(value);
}

// Example: <w:b/> and <w:b w:val="true"/> are on, and a w:val of "0", "false", "off" or "none" is
// off. The comparison is exact, so "False" counts as on.
bool IsOn(pugi::xml_node property)
{
    pugi::xml_attribute val = property.attribute("w:val");
    if (!val)
        return true;
    const char* v = val.value();
    return !(std::strcmp(v, "0") == 0 || std::strcmp(v, "false") == 0 || std::strcmp(v, "off") == 0 ||
             std::strcmp(v, "none") == 0);
}

// strtol skips leading blanks and stops at the first non-digit, so "12pt" gives 12 and "pt" gives
// def. Values beyond ±1 000 000 000, strtol's overflow results included, also give def, which
// keeps the cast to int in range.
int IntValue(pugi::xml_attribute attribute, int def)
{
    if (!attribute)
        return def;
    const char* v = attribute.value();
    char* end = nullptr;
    const long value = std::strtol(v, &end, 10);
    if (end == v || value > 1000000000L || value < -1000000000L)
        return def;
    return int(value);
}

// The text replaces whatever the element held, after XmlSafe has dropped what XML cannot carry.
// xml:space="preserve" is set on every call, so blanks at either end are kept.
void SetText(pugi::xml_node t, const QString& text)
{
    const QByteArray utf8 = XmlSafe(text).toUtf8();
    t.text().set(utf8.constData());
    pugi::xml_attribute space = t.attribute("xml:space");
    if (!space)
        space = t.append_attribute("xml:space");
    space.set_value("preserve");
}

// Works on UTF-16 units: a high surrogate is copied only together with the low surrogate right
// after it, and a low surrogate met on its own is dropped. Example: U+0001 goes; tab, CR and LF
// stay; D83D DE00 is copied as a pair; a lone D83D vanishes.
QString XmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out.append(text.at(i));
                out.append(text.at(i + 1));
                ++i;
            }
            continue;
        }
        if (QChar::isLowSurrogate(u))
            continue;
        out.append(QChar(u));
    }
    return out;
}

} // namespace DocxXml
