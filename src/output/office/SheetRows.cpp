/*
 * Compares worksheet rows with value lists under named header columns. The constructor reads row 1
 * once and records, for each name position, every column whose header equals that name; matches()
 * compares one row and find() walks the data rows with it. The matcher holds a reference to the
 * sheet, so the sheet must outlive it.
 */
#include "output/office/SheetRows.h"

#include "output/office/XlsxSheet.h"

SheetRowMatcher::SheetRowMatcher(const XlsxSheet& sheet, const QString& names)
    : m_sheet(sheet), m_names(names.split(u'|')), m_columns(size_t(m_names.size()))
{
    for (int column = 1;; ++column) {
        const QString header = sheet.text(1, column);
        if (header.isEmpty())
            break;
        for (int i = 0; i < m_names.size(); ++i) {
            if (m_names.at(i) == header)
                m_columns[size_t(i)].push_back(column);
        }
    }
}

bool SheetRowMatcher::matches(int row, const QString& valueList) const
{
    const QStringList values = valueList.split(u'|');
    // Extra names are allowed: names "A|B|C" with values "x|y" compare only A and B.
    if (m_names.size() < values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        // With a name heading several columns, the last of them counts.
        const std::vector<int>& columns = m_columns[size_t(i)];
        const QString taken = columns.empty() ? QString() : m_sheet.text(row, columns.back());
        if (taken != values.at(i))
            return false;
    }
    return true;
}

int SheetRowMatcher::find(const QString& values) const
{
    for (int row = 2; row <= 1048576; ++row) {
        if (m_sheet.text(row, 1).isEmpty())
            return 0;
        if (matches(row, values))
            return row;
    }
    return 0;
}

bool SheetRowMatches(const XlsxSheet& sheet, int row, const QString& names, const QString& values)
{
    return SheetRowMatcher(sheet, names).matches(row, values);
}

int FindSheetRow(const XlsxSheet& sheet, const QString& names, const QString& values)
{
    return SheetRowMatcher(sheet, names).find(values);
}
