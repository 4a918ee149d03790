#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

// The running text of one paragraph with the w:t elements it comes from, for finding and
// replacing text that a word processor split over several runs. Tabs, breaks, pictures and other
// marks that are not plain text stand in the text as U+0000, so no search text can match across
// them.
class DocxParagraphText
{
public:
    explicit DocxParagraphText(pugi::xml_node paragraph);

    const QString& text() const { return m_text; }

    // Replaces the characters [start, start + length) by replacement. The replacement is written
    // into the run where the range starts, so it keeps that run's formatting; line breaks in it
    // become w:br. The pieces of later runs inside the range are removed.
    void replace(int start, int length, const QString& replacement);

    // Splits the paragraph before the character at position and returns the new paragraph that
    // follows it, holding the rest (an empty paragraph when position is the end). The new
    // paragraph has the same paragraph properties; a section break stays with the second part.
    pugi::xml_node splitAt(int position);

private:
    struct Piece
    {
        pugi::xml_node node;
        int start = 0;
        int length = 0;
        bool isText = false;
    };
    void collect();
    int pieceAt(int position) const;

    pugi::xml_node m_paragraph;
    QString m_text;
    std::vector<Piece> m_pieces;
};
