/*
 * Builds and formats w:tbl elements in a WordprocessingML tree. insertTable creates the table with
 * full-width layout, single borders, an even column grid and one paragraph of text per cell, then
 * hands it to formatTable. formatTable also works on existing tables: it centres the table, rows
 * and cell content and, when asked, shades the first row and makes all of its runs bold.
 */
#include "office/DocxTableWriter.h"

#include "office/DocxXml.h"

#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

// Hex fill for the shaded header row, written into w:shd.
constexpr const char* GreyFill = "E6E6E6";

// Overwrites an existing attribute or adds it, so running formatTable again does not produce
// duplicate attributes.
void setAttribute(pugi::xml_node node, const char* name, const char* value)
{
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a.set_value(value);
}

void appendBorders(pugi::xml_node tblPr)
{
    pugi::xml_node borders = DocxXml::EnsureChild(tblPr, "w:tblBorders", DocxXml::TablePropertyOrder);
    // Any border definitions already present are dropped and replaced by the six single lines.
    borders.remove_children();
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        pugi::xml_node b = borders.append_child(side);
        b.append_attribute("w:val") = "single";
        // Border width in eighths of a point, so 4 is a half-point line.
        b.append_attribute("w:sz") = "4";
        b.append_attribute("w:space") = "0";
        b.append_attribute("w:color") = "auto";
    }
}

void appendCellText(pugi::xml_node paragraph, const QString& text, bool bold)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Every line-break form (CRLF, CR or LF) becomes a w:br and each tab a w:tab, all inside a
    // single run.
    const QStringList lines = DocxXml::XmlSafe(text).split(lineBreak);
    // Empty text leaves the paragraph without any run.
    if (text.isEmpty())
        return;
    pugi::xml_node run = paragraph.append_child("w:r");
    if (bold)
        run.append_child("w:rPr").append_child("w:b");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            run.append_child("w:br");
        const QStringList tabs = lines.at(i).split(u'\t');
        for (qsizetype k = 0; k < tabs.size(); ++k) {
            if (k > 0)
                run.append_child("w:tab");
            // Empty pieces between tabs or breaks get no w:t element, so "a\t\tb" gives a, tab,
            // tab, b.
            if (!tabs.at(k).isEmpty())
                DocxXml::SetText(run.append_child("w:t"), tabs.at(k));
        }
    }
}

// Collects every w:r under the cell at any depth, including runs inside tables nested in the cell.
std::vector<pugi::xml_node> runsOf(pugi::xml_node cell)
{
    struct Collector : pugi::xml_tree_walker
    {
        std::vector<pugi::xml_node> runs;
        bool for_each(pugi::xml_node& node) override
        {
            if (DocxXml::Is(node, "w:r"))
                runs.push_back(node);
            return true;
        }
    } collector;
    cell.traverse(collector);
    return collector.runs;
}

} // namespace

pugi::xml_node DocxTableWriter::insertTable(pugi::xml_node parent, pugi::xml_node before,
                                            const QList<QStringList>& rows, const DocxTableOptions& options)
{
    // Starts at 1 so an empty row list or rows with no cells still give one column.
    qsizetype columns = 1;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    columns = std::min<qsizetype>(columns, 63); // the most columns a word processor table can have
    // Splits the text width evenly, e.g. 3 columns give 8306 / 3 = 2768 twips per column.
    const std::string cellWidth = std::to_string(TextWidth / columns);

    pugi::xml_node table = before ? parent.insert_child_before("w:tbl", before) : parent.append_child("w:tbl");
    pugi::xml_node tblPr = table.append_child("w:tblPr");
    pugi::xml_node tblW = DocxXml::EnsureChild(tblPr, "w:tblW", DocxXml::TablePropertyOrder);
    // Percent widths are in fiftieths of a percent, so 5000 is the full text width.
    tblW.append_attribute("w:w") = "5000";
    tblW.append_attribute("w:type") = "pct";
    appendBorders(tblPr);
    pugi::xml_node grid = table.append_child("w:tblGrid");
    for (qsizetype c = 0; c < columns; ++c)
        grid.append_child("w:gridCol").append_attribute("w:w") = cellWidth.c_str();

    // An empty row list still produces one row, so the table always has at least one cell.
    const QList<QStringList> allRows = rows.isEmpty() ? QList<QStringList>{QStringList()} : rows;
    for (qsizetype r = 0; r < allRows.size(); ++r) {
        pugi::xml_node tr = table.append_child("w:tr");
        const bool header = r == 0 && options.greyHeaderRow;
        for (qsizetype c = 0; c < columns; ++c) {
            pugi::xml_node tc = tr.append_child("w:tc");
            pugi::xml_node tcPr = tc.append_child("w:tcPr");
            pugi::xml_node tcW = tcPr.append_child("w:tcW");
            tcW.append_attribute("w:w") = cellWidth.c_str();
            tcW.append_attribute("w:type") = "dxa";
            pugi::xml_node p = tc.append_child("w:p");
            if (options.centreText) {
                pugi::xml_node pPr = p.append_child("w:pPr");
                DocxXml::SetValue(pPr, "w:jc", "center", DocxXml::ParagraphPropertyOrder);
            }
            // Cells past the end of a short row get empty text; cells beyond the 63-column cap are
            // dropped.
            appendCellText(p, c < allRows.at(r).size() ? allRows.at(r).at(c) : QString(), header);
        }
    }
    // Applies the shared formatting after the cells exist, because the header shading and bolding
    // walk the rows and runs that were just written.
    formatTable(table, options.greyHeaderRow);
    return table;
}

void DocxTableWriter::formatTable(pugi::xml_node table, bool greyHeaderRow)
{
    // Works on any table, creating each property element it needs in the order the given property
    // lists require.
    pugi::xml_node tblPr = DocxXml::EnsureProperties(table, "w:tblPr");
    pugi::xml_node tblW = DocxXml::EnsureChild(tblPr, "w:tblW", DocxXml::TablePropertyOrder);
    setAttribute(tblW, "w:w", "5000");
    setAttribute(tblW, "w:type", "pct");
    DocxXml::SetValue(tblPr, "w:jc", "center", DocxXml::TablePropertyOrder);
    pugi::xml_node layout = DocxXml::EnsureChild(tblPr, "w:tblLayout", DocxXml::TablePropertyOrder);
    setAttribute(layout, "w:type", "autofit");

    bool firstRow = true;
    for (pugi::xml_node tr = table.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
        pugi::xml_node trPr = DocxXml::EnsureProperties(tr, "w:trPr");
        DocxXml::SetValue(trPr, "w:jc", "center", DocxXml::RowPropertyOrder);
        for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
            pugi::xml_node tcPr = DocxXml::EnsureProperties(tc, "w:tcPr");
            DocxXml::SetValue(tcPr, "w:vAlign", "center", DocxXml::CellPropertyOrder);
            if (firstRow && greyHeaderRow) {
                pugi::xml_node shd = DocxXml::EnsureChild(tcPr, "w:shd", DocxXml::CellPropertyOrder);
                setAttribute(shd, "w:val", "clear");
                setAttribute(shd, "w:color", "auto");
                setAttribute(shd, "w:fill", GreyFill);
                for (pugi::xml_node r : runsOf(tc)) {
                    pugi::xml_node rPr = DocxXml::EnsureProperties(r, "w:rPr");
                    pugi::xml_node b = DocxXml::EnsureChild(rPr, "w:b", DocxXml::RunPropertyOrder);
                    // A w:b with no w:val means on, so removing the attribute turns off-valued
                    // bold on as well.
                    b.remove_attribute("w:val");
                }
            }
        }
        // Only the first w:tr that is a direct child counts as the header row.
        firstRow = false;
    }
}
