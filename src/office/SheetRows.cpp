/*
 * SheetRowMatcher reads the header row once and maps each name position to the columns carrying
 * that name. matches() and find() then compare cell texts against a value list. The free functions
 * build a one-off matcher for each call. SheetRowIndex builds, on the first lookup for each number
 * of values, a hash from joined row texts to the first row holding them. It covers rows 2 to the
 * last data row as found at construction.
 */
#include "office/SheetRows.h"

#include "office/XlsxSheet.h"

SheetRowMatcher::SheetRowMatcher(const XlsxSheet& sheet, const QString& names)
    : m_sheet(sheet), m_names(names.split(u'|')), m_columns(size_t(m_names.size()))
{
    // A name that appears at several positions, as in "A|B|A", gets the same columns at each of
    // them.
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

int SheetRowMatcher::column(int position) const
{
    // With a name heading several columns, the last of them counts.
    const std::vector<int>& columns = m_columns[size_t(position)];
    return columns.empty() ? 0 : columns.back();
}

bool SheetRowMatcher::matches(int row, const QString& valueList) const
{
    const QStringList values = valueList.split(u'|');
    if (m_names.size() < values.size())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        const int c = column(i);
        // Column 0 reads as an empty text. With names "Id|Zip" and no Zip column, the values "7|"
        // match a row whose Id is 7.
        const QString taken = c == 0 ? QString() : m_sheet.text(row, c);
        if (taken != values.at(i))
            return false;
    }
    return true;
}

bool SheetRowMatcher::rowKey(int row, int count, QString* key) const
{
    if (count > m_names.size() || count < 1)
        return false;
    key->clear();
    for (int i = 0; i < count; ++i) {
        const int c = column(i);
        const QString text = c == 0 ? QString() : m_sheet.text(row, c);
        // A text holding "|" would split into extra values, so no value list could equal it as a
        // key.
        if (text.contains(u'|'))
            return false;
        if (i > 0)
            key->append(u'|');
        key->append(text);
    }
    return true;
}

int SheetRowMatcher::lastDataRow() const
{
    int row = 2;
    // When every row up to MaxRow is filled, the result is MaxRow.
    while (row <= XlsxSheet::MaxRow && !m_sheet.text(row, 1).isEmpty())
        ++row;
    return row - 1;
}

int SheetRowMatcher::find(const QString& values) const
{
    for (int row = 2; row <= 1048576; ++row) {
        // A matching row below a gap in column 1 is never found.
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

SheetRowIndex::SheetRowIndex(const XlsxSheet& sheet, const QString& names)
    : m_matcher(sheet, names), m_lastRow(m_matcher.lastDataRow())
{
}

int SheetRowIndex::find(const QString& values)
{
    // Separators plus one: "a|b" gives 2, and an empty string gives 1.
    const int count = int(values.count(u'|')) + 1;
    if (count > m_matcher.nameCount())
        return 0;
    auto it = m_rowsByCount.find(count);
    // Each count is indexed once, on its first lookup, and later lookups reuse it.
    if (it == m_rowsByCount.end()) {
        QHash<QString, int> rows;
        QString key;
        for (int row = 2; row <= m_lastRow; ++row) {
            // The first row of a key wins.
            if (m_matcher.rowKey(row, count, &key) && !rows.contains(key))
                rows.insert(key, row);
        }
        it = m_rowsByCount.insert(count, std::move(rows));
    }
    // A key is the row's exact texts joined, so a hit is the first row that matches(); a miss
    // gives 0.
    return it->value(values, 0);
}
