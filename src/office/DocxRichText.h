#pragma once

#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <string>

class DocxNumbering;
class DocxStyles;

// Turns WordprocessingML block content (the paragraphs and nested tables of a cell) into Qt rich
// text HTML for QTextDocument: paragraphs with their alignment, runs with bold, italic,
// underline, strike-through, colour, highlight, size and super-/subscript, tabs, line breaks,
// list numbers and bullets, nested tables and pictures.
class DocxRichText
{
public:
    // Gives the src of an <img> for the relationship id of a picture (already escaped for an
    // attribute), or an empty string when the picture cannot be found.
    using PictureSource = std::function<std::string(const char* relationshipId)>;

    // Gives the list numbers of the document; asked for only when a list paragraph is met (working
    // them out walks the whole body).
    using NumberingSource = std::function<const DocxNumbering*()>;

    // numbering, when given, supplies the number or bullet in front of list paragraphs.
    DocxRichText(const DocxStyles& styles, PictureSource pictures, NumberingSource numbering = {});

    // HTML of the block content of a container (w:tc, w:body, w:hdr ...).
    QString containerHtml(pugi::xml_node container) const;

private:
    void appendBlocks(pugi::xml_node container, std::string& out, int depth) const;
    void appendParagraph(pugi::xml_node paragraph, std::string& out) const;
    void appendTable(pugi::xml_node table, std::string& out, int depth) const;
    void appendPicture(pugi::xml_node holder, std::string& out) const;

    const DocxStyles& m_styles;
    PictureSource m_pictures;
    NumberingSource m_numbering;
};
