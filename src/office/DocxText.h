#pragma once

#include <QString>

#include <pugixml.hpp>

#include <functional>

// Plain text of WordprocessingML content: what the reader of the document sees as text.
// Tabs come out as "\t" and line breaks (w:br, w:cr) as "\n"; deleted revisions, field
// instructions, pictures and text boxes give nothing.
class DocxText
{
public:
    // The text of one paragraph, without its paragraph mark.
    static QString paragraphText(pugi::xml_node paragraph);
    // Calls visit for every paragraph of a block container (body, cell, header) in reading
    // order, tables and content controls included; visit returns false to stop.
    static void forEachParagraph(pugi::xml_node container, const std::function<bool(pugi::xml_node)>& visit);
    // The first paragraph of a container in reading order; empty when it has none.
    static pugi::xml_node firstParagraph(pugi::xml_node container);
    // The texts of all paragraphs of a container joined by CR LF.
    static QString containerText(pugi::xml_node container);

    // True for the elements whose content is not running text of the paragraph.
    static bool skipsContent(pugi::xml_node element);
};
