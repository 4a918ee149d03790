#pragma once

#include "office/DocxFormat.h"

#include <QList>
#include <QStringList>

#include <pugixml.hpp>

// Writes and formats w:tbl elements: tables of plain texts with single borders, centred on the
// page, centred cells, fitted to the page width.
class DocxTableWriter
{
public:
    // Inserts a table of the rows (shorter rows are padded with empty cells) into parent before
    // the node before (at the end when before is empty) and returns it.
    static pugi::xml_node insertTable(pugi::xml_node parent, pugi::xml_node before, const QList<QStringList>& rows,
                                      const DocxTableOptions& options);

    // Centres the rows of a table on the page and its cells vertically, fits it to the page
    // width and, when asked, shades its first row grey and makes its text bold.
    static void formatTable(pugi::xml_node table, bool greyHeaderRow);

    // Text width of an A4 page with the margins of new documents, in twips.
    static constexpr int TextWidth = 8306;
};
