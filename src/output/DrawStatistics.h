#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class XlsxSheet;

// How often each item was drawn, counted over history files, and the counts written into a column
// "抽中次数" of a worksheet.

struct TallyEntry
{
    QString item;
    qint32 count = 0;
};

// Items in the order they are first met, each with its count.
class DrawTally
{
public:
    void add(const QString& item);
    // Counts every record line of a history file's text: the item is the last "☆" field, empty items
    // are skipped.
    void addHistoryText(const QString& text);
    // Reads the history file and counts it; false (and a Chinese message naming it in *error) when
    // it cannot be read.
    bool addHistoryFile(const QString& path, QString* error = nullptr);

    const QList<TallyEntry>& entries() const { return m_entries; }
    void clear();

private:
    QList<TallyEntry> m_entries;
    QHash<QString, qsizetype> m_index;
};

// "张三→3".
QString TallyLine(const TallyEntry& entry);

// The history files offered for counting: the names of the ".txt" files of the folder without the
// ending, sorted by name (the names are moments, so the newest comes last). A missing folder: none.
QStringList ListHistoryEntries(const QString& folder);

// The export target of the statistics as the combined-data import left it (sources/CombinedData.h):
// the workbook and worksheet of the import and the field names joined by "|".
struct CombinedDataSource
{
    QString workbook;
    QString sheet;
    QString fields;
};
CombinedDataSource LoadCombinedDataSource();

// The names of the "|"-separated field list that head no column of row 1 (read up to the first
// empty header cell), in list order.
QStringList MissingFieldNames(const XlsxSheet& sheet, const QString& fields);

// The column of the first header cell "抽中次数"; 0 when there is none.
int FindCountColumn(const XlsxSheet& sheet);

// What writing the counts into a worksheet did.
struct CountExport
{
    int countColumn = 0;         // where the counts went
    bool headerAdded = false;    // "抽中次数" was written into row 1
    int dataRows = 0;            // rows from 2 up to the first empty cell of column 1
    int written = 0;             // cells written
    QList<TallyEntry> remaining; // entries that were not written, in list order
    QStringList notNumeric;      // entries whose cell held no number to add to (累加): left alone
    bool changed() const { return written > 0; }
};

// Writes each entry's count into the "抽中次数" column of the first data row that matches it (the
// item split at "|" against the field list, as FindSheetRow compares). Rows are taken in order, and
// each row takes the first entry in list order that matches it and is still unwritten. accumulate
// adds the count to the cell (an empty cell counts as 0; a cell holding anything but a number is
// left alone and the entry reported); otherwise the count replaces the cell. Without a "抽中次数"
// header, the column after the last used one gets it, so nothing under an empty header cell is
// overwritten; the header is written only together with a count.
CountExport WriteCountsToSheet(XlsxSheet& sheet, const QList<TallyEntry>& entries, const QString& fields,
                               bool accumulate);
