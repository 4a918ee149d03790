#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <memory>
#include <vector>

struct XlsxBookData;

// One worksheet of an .xlsx workbook. Rows and columns count from 1, as in the spreadsheet.
// Reading gives what the spreadsheet shows (text()) and what it stores (value()); writing changes
// only the cells written and keeps the rest of the sheet (formulas, widths, merges...) as it was.
class XlsxSheet
{
public:
    // Parses a worksheet part; nothing (and *error) when it is not a worksheet.
    static std::unique_ptr<XlsxSheet> load(const QString& name, QByteArray xml, const XlsxBookData* book,
                                           QString* error = nullptr);
    ~XlsxSheet();

    const QString& name() const { return m_name; }

    // The last row and column that hold a cell (0 for an empty sheet).
    int lastRow() const;
    int lastColumn() const { return m_lastColumn; }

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
    static QString reference(int row, int column);
    // The text of a string item (<si> or <is>): its <t>, or its runs joined; phonetic runs left out.
    static QString itemText(pugi::xml_node item);

private:
    XlsxSheet() = default;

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
    QByteArray m_bytes; // the part's text, parsed in place
    pugi::xml_document m_doc;
    pugi::xml_node m_sheetData;
    std::vector<RowRef> m_rows; // by row
    int m_lastColumn = 0;
    bool m_modified = false;
    bool m_removedFormulas = false;
};
