#pragma once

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

private:
    const XlsxSheet& m_sheet;
    QStringList m_names;
    std::vector<std::vector<int>> m_columns; // for each name position: the columns carrying that name
};
