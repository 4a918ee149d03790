#pragma once

#include <QByteArray>
#include <QString>

// Formatting choices of the .docx writer, shared by DocxDocument and its helpers.

enum class DocxAlignment {
    Left,
    Center,
    Right,
    Justify,
};

struct DocxTableOptions
{
    // First row shaded light grey (#E6E6E6) with bold text: the heading row of a results table.
    bool greyHeaderRow = true;
    // Text centred in its cells; otherwise it keeps the paragraph's own alignment (left), which suits
    // longer texts such as the questions of a question bank.
    bool centreText = true;
};

// A picture carried along with the HTML of a cell when the caller registers the pictures as
// QTextDocument resources itself (see DocxDocument::cellHtml).
struct DocxPicture
{
    QString name; // the <img src> of the HTML, "docx-media:" followed by the part name
    QByteArray bytes;
};
