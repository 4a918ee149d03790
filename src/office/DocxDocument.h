#pragma once

#include "office/DocxFormat.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A word-processor document (.docx) read and written directly, in place of driving a word
// processor: the tables and texts of a question bank, and the simple and template print
// documents.
//
// Reading. Tables are the body's own tables (tables nested in cells belong to their cell);
// tables, rows and columns count from 1, like the word processor's Cell(row, column). Columns
// are grid columns: a cell spanning two columns (gridSpan) answers for both, and a vertically
// merged cell (vMerge) answers for every row it covers, with the content of its first row.
// Texts: tabs are "\t", line breaks inside a paragraph "\n", paragraphs are joined by CR LF.
//
// Formatted content (cellHtml) is Qt rich text for QTextDocument; list paragraphs get their number
// or bullet in front, counted through the document as a word processor does. Pictures are written as
// data: URIs (base64) by default, so the HTML stands alone and can be stored as text; Qt's
// QTextDocument decodes data: URIs itself. When the caller passes a picture list instead, the
// pictures are named "docx-media:<part name>" and their bytes handed over once per list, to be
// registered with QTextDocument::addResource; this skips the base64 step for large pictures.
//
// Writing works like typing at the end of the document (bold, size and alignment are set before
// each block), plus a page header, a centred "第 X 页 共 Y 页" footer, finding and replacing text
// that the word processor split across runs, and tables. save() writes every part we changed and
// copies all others byte for byte; a body that would end with a table gets a paragraph after it.
class DocxDocument
{
public:
    DocxDocument(DocxDocument&&) noexcept;
    DocxDocument& operator=(DocxDocument&&) noexcept;
    ~DocxDocument();

    // The body is held as a tree of about ten times its size: a body larger than this unpacked is
    // refused rather than read into gigabytes. Real documents, question banks of thousands of questions
    // included, stay far below it.
    static constexpr qint64 MaxBodySize = qint64(64) << 20;

    // Opens a .docx; nothing on failure, with a readable reason in *error.
    static std::optional<DocxDocument> open(const QString& path, QString* error = nullptr);
    // A new document with one empty paragraph, A4 portrait.
    static DocxDocument create();

    // --- reading
    int tableCount() const;
    int rowCount(int table) const;
    int columnCount(int table) const;
    // Whether the grid position holds a cell (rows can be shorter than the table).
    bool hasCell(int table, int row, int column) const;
    // The text of the first paragraph of a cell (empty for a missing cell).
    QString cellFirstParagraphText(int table, int row, int column) const;
    // The text of every paragraph of a cell, joined by CR LF.
    QString cellText(int table, int row, int column) const;
    // The formatted content of a cell as HTML (see above for pictures).
    QString cellHtml(int table, int row, int column, QList<DocxPicture>* pictures = nullptr) const;
    // The texts of the body's own paragraphs (not those in tables), in order.
    QStringList paragraphTexts() const;
    // The text of the default page header / footer of the last section, paragraphs joined by CR LF.
    QString headerText() const;
    QString footerText() const;

    // --- typing at the end of the body
    void setBold(bool bold);
    void setFontSize(double points); // 0: the document's default size
    // Applies to the paragraph being typed and to the paragraphs that follow it.
    void setAlignment(DocxAlignment alignment);
    // Types text into the current paragraph; CR LF, CR and LF start new paragraphs.
    void typeText(const QString& text);
    // Ends the current paragraph; the new one keeps its alignment.
    void typeParagraph();

    // --- page header and footer (every section of the document)
    // Puts the text into the page header as its first paragraph, creating the header if needed.
    void setHeaderText(const QString& text, DocxAlignment alignment = DocxAlignment::Justify);
    // Adds a centred "第 X 页 共 Y 页" paragraph (PAGE and NUMPAGES fields) to the page footer.
    void addPageNumberFooter();
    // Sets the alignment of every paragraph of the existing page footers.
    void setFooterAlignment(DocxAlignment alignment);

    // --- find and replace (case-insensitive, like the word processor with match case off)
    // Selects the first occurrence in the body; false (and the start of the body selected) when
    // there is none.
    bool findText(const QString& text);
    // Replaces every occurrence in the body, the page headers and the page footers; the
    // replacement keeps the formatting of the run where the text starts. Returns the count.
    int replaceAll(const QString& text, const QString& replacement);
    // Several texts in one pass: at each place the earliest of them is replaced (the first listed when
    // two start together) and the search goes on after what was put in, so a replacement that holds
    // another of the texts stays as it is.
    int replaceAll(const QList<QPair<QString, QString>>& replacements);

    // --- tables
    // Replaces the selection (see findText) by a table of the rows; the text before and after
    // the selection stays in paragraphs around the table.
    void insertTable(const QList<QStringList>& rows, const DocxTableOptions& options = {});
    // Adds a table at the end of the body, followed by a new empty paragraph to type in.
    void appendTable(const QList<QStringList>& rows, const DocxTableOptions& options = {});
    // Centres the rows and cells of every table of the body, fits them to the page width, and
    // when asked shades their first rows grey with bold text.
    void formatTables(bool greyHeaderRow);

    bool save(const QString& path, QString* error = nullptr);

private:
    DocxDocument();
    struct Impl;
    std::unique_ptr<Impl> d;
};
