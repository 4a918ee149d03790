#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class XlsxSheet;

// Finding a data row of a worksheet by the values of some of its columns. Row 1 holds the column
// names (read from column 1 up to the first empty cell); data rows start at row 2. Names and
// values are "|"-separated lists; cells are compared by their shown texts, exactly.

// True when, for every position of the values, the cell of this row under the column named at the
// same position shows exactly that value (a name that is no column counts as an empty cell).
// False when there are fewer names than values.
bool SheetRowMatches(const XlsxSheet& sheet, int row, const QString& names, const QString& values);

// The first data row (from 2, up to the first row whose column-1 cell is empty) that matches; 0 if none.
int FindSheetRow(const XlsxSheet& sheet, const QString& names, const QString& values);

// The same comparisons with the header read once, for callers that test many rows.
class SheetRowMatcher
{
public:
    SheetRowMatcher(const XlsxSheet& sheet, const QString& names);
    bool matches(int row, const QString& values) const;
    int find(const QString& values) const;

    int nameCount() const { return int(m_names.size()); }
    // The column compared for the name at this position (the last of several of that name); 0 when
    // the name heads no column, so that its cells count as empty.
    int column(int position) const;
    // The texts of the row under the first count names joined by "|": the value list that matches
    // the row with count values. False when count exceeds the names or a text holds a "|" itself
    // (no value list matches the row then).
    bool rowKey(int row, int count, QString* key) const;
    // The last data row: the row before the first whose column-1 cell is empty.
    int lastDataRow() const;

private:
    const XlsxSheet& m_sheet;
    QStringList m_names;
    std::vector<std::vector<int>> m_columns; // for each name position: the columns carrying that name
};

// FindSheetRow for many value lists: the rows' texts are read once for each number of values and
// kept in a hash, so that each lookup is one probe.
class SheetRowIndex
{
public:
    SheetRowIndex(const XlsxSheet& sheet, const QString& names);
    // The same row as FindSheetRow gives.
    int find(const QString& values);

private:
    SheetRowMatcher m_matcher;
    int m_lastRow;
    QHash<int, QHash<QString, int>> m_rowsByCount; // number of values -> key -> first row
};
