#pragma once

#include "office/FirstTouch.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <memory>
#include <string_view>
#include <vector>

class OoxmlPackage;
class XmlPullParser;
struct XlsxBookData;

// One worksheet of an .xlsx workbook. Rows and columns count from 1, as in the spreadsheet.
// Reading gives what the spreadsheet shows (text()) and what it stores (value()); writing changes
// only the cells written and keeps the rest of the sheet (formulas, widths, merges...) as it was.
//
// Loading streams through the part once and keeps each cell in a few bytes (its column, style and
// value, strings by their shared-string index); shown texts are made when asked for. The tree of
// the part that writing needs is built at the first change only.
class XlsxSheet
{
public:
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;
    // Cells kept from one workbook at most: far beyond any class list or question bank, and a
    // bound on the memory a hostile file can make us take.
    static constexpr qint64 MaxCells = 5000000;

    // Parses a worksheet part; nothing (and *error) when it is not a worksheet, holds more than
    // maxCells cells, or a cell no spreadsheet can hold (past XFD1048576).
    static std::unique_ptr<XlsxSheet> load(const QString& name, QByteArray xml, const XlsxBookData* book,
                                           QString* error = nullptr, qint64 maxCells = MaxCells);
    // Parts this large unpacked are streamed from the package, their text never held whole; smaller
    // ones are unpacked whole for the load.
    static constexpr qint64 StreamedFrom = qint64(8) << 20;

    // The same, from a part of the package (see StreamedFrom): the package must outlive the sheet,
    // which asks it for the text again at the first change.
    static std::unique_ptr<XlsxSheet> load(const QString& name, const OoxmlPackage& package, const QString& part,
                                           const XlsxBookData* book, QString* error = nullptr,
                                           qint64 maxCells = MaxCells);
    ~XlsxSheet();

    const QString& name() const { return m_name; }

    // The last row and column that hold a cell (0 for an empty sheet).
    int lastRow() const;
    int lastColumn() const { return m_lastColumn; }
    // The cells the part holds, empty ones with a style included.
    qint64 cellCount() const { return m_cellCount; }

    // The text the spreadsheet shows in the cell (Range.Text): numbers and dates through the
    // cell's number format, strings with their runs joined, TRUE/FALSE, error values. "" when empty.
    QString text(int row, int column) const;
    // The stored value (Range.Value): double, QString, bool, QDateTime for date-formatted numbers,
    // the error text as QString for error values, an invalid QVariant for an empty cell.
    QVariant value(int row, int column) const;
    // The cell's formatted content as Qt rich text (spans with bold, italic, underline, colour, size
    // and font; line breaks as <br />). "" when empty.
    QString html(int row, int column) const;
    bool isEmpty(int row, int column) const { return text(row, column).isEmpty(); }

    // Writing: the cell keeps its style; a formula in it is removed.
    void setNumber(int row, int column, double number);
    void setText(int row, int column, const QString& text);
    void setBool(int row, int column, bool value);
    // Numbers (and bools, dates as serial numbers) as numbers, everything else as text; an invalid
    // or empty value empties the cell.
    void setValue(int row, int column, const QVariant& value);
    void clear(int row, int column);
    // The cell style (index into the workbook's cell formats).
    void setStyle(int row, int column, int style);
    // Column width in characters (new workbooks).
    void setColumnWidth(int column, double width);

    bool isModified() const { return m_modified; }
    bool removedFormulas() const { return m_removedFormulas; }
    void setSaved() { m_modified = false; }
    QByteArray xml() const;

    // "B12" -> row 12, column 2; false when it is no cell reference.
    static bool parseReference(const char* ref, int* row, int* column);
    static bool parseReference(std::string_view ref, int* row, int* column);
    static QString reference(int row, int column);
    // The text of a string item (<si> or <is>): its <t>, or its runs joined; phonetic runs left out.
    static QString itemText(pugi::xml_node item);

private:
    XlsxSheet() = default;

    // A cell as read: what it holds, in 16 bytes.
    enum class Kind : quint8 { Empty, Number, Shared, Str, Inline, Bool, Error, IsoDate, Raw };
    struct Cell
    {
        quint64 payload; // Number: the double's bits; Shared, Bool: the index or 0/1; texts: offset | length << 32
        quint32 style;
        quint16 column;
        Kind kind;
    };
    struct Row
    {
        int row;
        quint32 first; // its cells in m_cells, by column
        quint32 count;
    };
    struct Content;

    struct Tail;
    bool readCellsOf(const char* text, qint64 size, QString* error, qint64 maxCells);
    bool readCells(XmlPullParser& parser, qint64 size, QString* error, qint64 maxCells, Tail* tail = nullptr);
    bool content(int row, int column, Content& out) const;
    static pugi::xml_node inlineItem(const Content& c, pugi::xml_document& scratch);
    void makeEditable();

    struct CellRef
    {
        int column;
        pugi::xml_node node;
    };
    struct RowRef
    {
        int row;
        pugi::xml_node node;
        std::vector<CellRef> cells; // by column
    };

    pugi::xml_node findCell(int row, int column) const;
    pugi::xml_node ensureCell(int row, int column);
    pugi::xml_node clearContent(pugi::xml_node cell);
    void dropSharedFormula(const QByteArray& groupId);
    void updateDimension(int row, int column);
    double serialOfIsoDate(const char* text) const;

    QString m_name;
    const XlsxBookData* m_book = nullptr;
    QByteArray m_bytes;                      // the part's text; parsed in place once it is edited
    const OoxmlPackage* m_package = nullptr; // where the text is when it was streamed
    QString m_part;
    std::vector<Row> m_cellRows; // by row, until the first change
    // A large sheet's in huge pages (see FirstTouch).
    std::vector<Cell, FirstTouch::LargeAllocator<Cell>> m_cells;
    QByteArray m_texts; // texts of those cells, UTF-8; inline strings as their XML
    qint64 m_cellCount = 0;
    bool m_editable = false; // from the first change on, the tree below holds the cells
    pugi::xml_document m_doc;
    pugi::xml_node m_sheetData;
    std::vector<RowRef> m_rows; // by row
    int m_lastColumn = 0;
    bool m_modified = false;
    bool m_removedFormulas = false;
};
