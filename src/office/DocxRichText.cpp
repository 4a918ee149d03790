/*
 * Renders WordprocessingML block content as HTML for Qt rich text. containerHtml walks the blocks:
 * paragraphs become <p> with alignment and a list label, runs become <span> with the CSS of their
 * layered formatting, tables become bordered HTML tables, and pictures become <img> through the
 * PictureSource callback. Run formatting is built from the paragraph style, then the run style,
 * then direct run properties, all resolved through DocxStyles. Labels come from the DocxNumbering
 * returned by NumberingSource and appear only if it has run number() over this body. Output is
 * gathered as UTF-8 in a std::string and converted once at the end.
 */
#include "office/DocxRichText.h"

#include "office/DocxNumbering.h"
#include "office/DocxStyles.h"
#include "office/DocxText.h"
#include "office/DocxXml.h"

#include <cstring>

using DocxXml::Is;

namespace {

// Nested tables deeper than this are shown as their paragraphs only; content controls and
// custom XML nested deeper than MaxDepth are left out (only a hostile file nests so deep).
constexpr int MaxTableDepth = 8;
// Bounds the recursion through w:sdt, w:customXml, w:ins, w:moveTo and wrapped table rows.
constexpr int MaxDepth = 40;
constexpr long long EmuPerPixel = 9525; // 914400 EMU per inch, 96 pixels per inch

void appendEscaped(std::string& out, const char* text)
{
    // strcspn also stops at the terminating NUL, which lands in the default case and ends the
    // loop.
    for (const char* p = text;;) {
        // The plain stretch up to the next character to escape (or the end) in one piece.
        const size_t plain = std::strcspn(p, "&<>\"");
        out.append(p, plain);
        p += plain;
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default: // the end
            return;
        }
        ++p;
    }
}

const char* htmlAlignment(const char* jc)
{
    // w:jc values "left", "start" and any unknown value give nullptr, so no align attribute is
    // written and HTML's default applies.
    if (std::strcmp(jc, "center") == 0)
        return "center";
    if (std::strcmp(jc, "right") == 0 || std::strcmp(jc, "end") == 0)
        return "right";
    if (std::strcmp(jc, "both") == 0 || std::strcmp(jc, "distribute") == 0)
        return "justify";
    return nullptr;
}

pugi::xml_node findDescendant(pugi::xml_node root, const char* name)
{
    // find_node searches the subtree depth-first, so this is the first match in document order.
    return root.find_node([name](pugi::xml_node n) { return Is(n, name); });
}

} // namespace

DocxRichText::DocxRichText(const DocxStyles& styles, PictureSource pictures, NumberingSource numbering)
    : m_styles(styles), m_pictures(std::move(pictures)), m_numbering(std::move(numbering))
{
}

QString DocxRichText::containerHtml(pugi::xml_node container) const
{
    std::string out;
    appendBlocks(container, out, 0);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

void DocxRichText::appendBlocks(pugi::xml_node container, std::string& out, int depth) const
{
    if (depth > MaxDepth)
        return;
    // Children other than those listed, for example w:del, w:sectPr or bookmarks, produce no
    // output.
    for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "w:p")) {
            appendParagraph(child, out);
        } else if (Is(child, "w:tbl")) {
            // At MaxTableDepth a table is flattened to its paragraphs, which keeps nesting
            // bounded.
            if (depth < MaxTableDepth) {
                appendTable(child, out, depth + 1);
            } else {
                DocxText::forEachParagraph(child, [&](pugi::xml_node p) {
                    appendParagraph(p, out);
                    return true;
                });
            }
        } else if (Is(child, "w:sdt")) {
            appendBlocks(child.child("w:sdtContent"), out, depth + 1);
        } else if (Is(child, "w:customXml") || Is(child, "w:ins") || Is(child, "w:moveTo")) {
            appendBlocks(child, out, depth + 1);
        }
    }
}

void DocxRichText::appendTable(pugi::xml_node table, std::string& out, int depth) const
{
    out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">";
    // std::function lets the lambda call itself while unwrapping w:sdt and w:customXml between the
    // table and its rows.
    std::function<void(pugi::xml_node, int)> rows = [&](pugi::xml_node parent, int nesting) {
        if (nesting > MaxDepth)
            return;
        for (pugi::xml_node tr = parent.first_child(); tr; tr = tr.next_sibling()) {
            if (Is(tr, "w:sdt")) {
                rows(tr.child("w:sdtContent"), nesting + 1);
                continue;
            }
            if (Is(tr, "w:customXml")) {
                rows(tr, nesting + 1);
                continue;
            }
            // w:tblPr, w:tblGrid and other non-row children are skipped.
            if (!Is(tr, "w:tr"))
                continue;
            out += "<tr>";
            for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling()) {
                if (!Is(tc, "w:tc"))
                    continue;
                pugi::xml_node tcPr = tc.child("w:tcPr");
                pugi::xml_node vMerge = tcPr.child("w:vMerge");
                // A continuation cell of a vertical merge is dropped and no rowspan is written, so
                // the merged cell appears only in its first row.
                if (vMerge && std::strcmp(vMerge.attribute("w:val").value(), "restart") != 0)
                    continue; // covered by the cell above
                out += "<td";
                const int span = DocxXml::IntValue(tcPr.child("w:gridSpan").attribute("w:val"), 1);
                // Only spans of 2..64 become colspan; other values are ignored.
                if (span > 1 && span <= 64)
                    out += " colspan=\"" + std::to_string(span) + '"';
                out += '>';
                // Adding nesting makes wrappers around rows count toward the depth limits for cell
                // content.
                appendBlocks(tc, out, depth + nesting);
                out += "</td>";
            }
            out += "</tr>";
        }
    };
    rows(table, 0);
    out += "</table>";
}

void DocxRichText::appendPicture(pugi::xml_node holder, std::string& out) const
{
    const char* id = nullptr;
    long long cx = 0;
    long long cy = 0;
    // DrawingML pictures give r:embed and a size from wp:extent; VML pictures give only r:id, so
    // they get no size.
    if (pugi::xml_node blip = findDescendant(holder, "a:blip")) {
        id = blip.attribute("r:embed").value();
        if (pugi::xml_node extent = findDescendant(holder, "wp:extent")) {
            cx = extent.attribute("cx").as_llong();
            cy = extent.attribute("cy").as_llong();
        }
    } else if (pugi::xml_node imageData = findDescendant(holder, "v:imagedata")) {
        id = imageData.attribute("r:id").value();
    }
    if (!id || !*id)
        return;
    // The callback maps a relationship id to an src; an empty result means the picture cannot be
    // shown, so no <img> is written.
    const std::string src = m_pictures(id);
    if (src.empty())
        return;
    out += "<img src=\"";
    out += src;
    out += '"';
    // EMU to pixels, for example 1905000 EMU gives 200 px. Sizes outside 1..20000 are left out and
    // the renderer's own size is used.
    const long long width = cx / EmuPerPixel;
    const long long height = cy / EmuPerPixel;
    if (width > 0 && height > 0 && width <= 20000 && height <= 20000) {
        out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + '"';
    }
    out += " />";
}

void DocxRichText::appendParagraph(pugi::xml_node paragraph, std::string& out) const
{
    pugi::xml_node pPr = paragraph.child("w:pPr");
    const char* styleId = pPr.child("w:pStyle").attribute("w:val").value();
    // The paragraph style's run formatting is the base for every run in the paragraph.
    const DocxRunFormat paragraphFormat = m_styles.runFormat(styleId);

    out += "<p style=\"margin-top:0px;margin-bottom:0px;white-space:pre-wrap;\"";
    const char* align = nullptr;
    if (pugi::xml_node jc = pPr.child("w:jc")) {
        // Direct w:jc takes priority over the alignment of the paragraph style.
        align = htmlAlignment(jc.attribute("w:val").value());
    } else if (*styleId) {
        const QByteArray styleAlign = m_styles.alignment(styleId).toUtf8();
        align = htmlAlignment(styleAlign.constData());
    }
    if (align) {
        out += " align=\"";
        out += align;
        out += '"';
    }
    out += '>';
    // Only list paragraphs (with w:numPr) have a label.
    const DocxNumbering* numbering = m_numbering && pPr.child("w:numPr") ? m_numbering() : nullptr;
    if (numbering) {
        const QByteArray label = numbering->label(paragraph).toUtf8();
        if (!label.isEmpty()) {
            appendEscaped(out, label.constData());
            out += ' ';
        }
    }

    // Walk the paragraph in document order; a w:r starts a new formatted span.
    pugi::xml_node node = paragraph.first_child();
    pugi::xml_node openRun; // the run whose span is open, if any
    bool spanOpen = false;
    auto closeSpan = [&] {
        if (spanOpen)
            out += "</span>";
        spanOpen = false;
        openRun = pugi::xml_node();
    };
    while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
            const char* name = node.name();
            if (std::strcmp(name, "w:r") == 0) {
                closeSpan();
                // Layers are applied in order: paragraph style, then run style, then direct
                // properties, so later layers override earlier ones.
                DocxRunFormat f = paragraphFormat;
                pugi::xml_node rPr = node.child("w:rPr");
                if (rPr) {
                    f.apply(m_styles.runFormat(rPr.child("w:rStyle").attribute("w:val").value()));
                    f.apply(DocxRunFormat::fromProperties(rPr));
                }
                const QByteArray css = f.css().toUtf8();
                // Formatting with no CSS opens no span; the run is still remembered so the walk
                // knows when it leaves it.
                if (!css.isEmpty()) {
                    out += "<span style=\"";
                    out += css.constData();
                    out += "\">";
                    spanOpen = true;
                }
                openRun = node;
                descend = true;
            } else if (std::strcmp(name, "w:t") == 0) {
                appendEscaped(out, node.child_value());
            } else if (std::strcmp(name, "w:tab") == 0) {
                out += '\t';
            } else if (std::strcmp(name, "w:br") == 0) {
                const char* type = node.attribute("w:type").value();
                // Only line breaks are rendered; page and column breaks produce nothing.
                if (!*type || std::strcmp(type, "textWrapping") == 0)
                    out += "<br />";
            } else if (std::strcmp(name, "w:cr") == 0) {
                out += "<br />";
            } else if (std::strcmp(name, "w:noBreakHyphen") == 0) {
                out += '-';
            } else if (std::strcmp(name, "w:drawing") == 0 || std::strcmp(name, "w:pict") == 0 ||
                       std::strcmp(name, "w:object") == 0) {
                appendPicture(node, out);
            } else if (!DocxText::skipsContent(node)) {
                descend = true;
            }
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Closing the span when the climb leaves the open run keeps spans from leaking into
        // following runs or links.
        while (node != paragraph && !node.next_sibling()) {
            node = node.parent();
            if (node == openRun)
                closeSpan();
        }
        if (node == paragraph)
            break;
        // A run with no children is never climbed out of, so its span is closed here, before
        // moving on to its sibling.
        if (node == openRun)
            closeSpan();
        node = node.next_sibling();
    }
    // Closes a span that is still open when the paragraph ends.
    closeSpan();
    out += "</p>";
}
