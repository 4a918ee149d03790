/*
 * Counts how often each item was drawn, from history text files, and writes those counts into a
 * count column of a worksheet. DrawTally keeps its entries in first-seen order, with a hash from
 * item text to position, so repeated items only raise a count. WriteCountsToSheet finds or places
 * the count column and walks the data rows. A SheetRowMatcher turns each row into a key, and each
 * entry is placed in at most one row, the first that matches it. The result reports what was
 * written and what was left over. The other functions list history files, read the combined data
 * source's settings and check a sheet's headers against field names.
 */
#include "output/DrawStatistics.h"

#include "core/Gbk.h"
#include "core/TextFiles.h"
#include "office/SheetRows.h"
#include "office/XlsxSheet.h"
#include "sources/CombinedData.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

const QString CountHeader = QStringLiteral("抽中次数");

// The number a cell adds to its count, or false when it holds something else than a number.
bool cellNumber(const XlsxSheet& sheet, int row, int column, double* number)
{
    // An invalid value stands for an empty cell, which adds 0. Any type other than a number or
    // text, for example a boolean, makes the cell unusable for adding.
    const QVariant value = sheet.value(row, column);
    if (!value.isValid()) {
        *number = 0;
        return true;
    }
    if (value.typeId() == QMetaType::Double) {
        *number = value.toDouble();
        return true;
    }
    if (value.typeId() == QMetaType::QString) {
        // A number kept as text is added as the spreadsheet adds it; blanks alone count as empty.
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            *number = 0;
            return true;
        }
        bool ok = false;
        *number = text.toDouble(&ok);
        return ok;
    }
    return false;
}

} // namespace

void DrawTally::add(const QString& item)
{
    // The index maps an item to its position in m_entries. Inserting before the append makes
    // size() that position, e.g. the third distinct item gets 2.
    auto it = m_index.constFind(item);
    if (it != m_index.constEnd()) {
        ++m_entries[*it].count;
        return;
    }
    m_index.insert(item, m_entries.size());
    m_entries.append(TallyEntry{item, 1});
}

void DrawTally::addHistoryText(const QString& text)
{
    // Lines end in CR LF; a file edited elsewhere may end them in LF alone.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the text after the last star is the item, e.g. "3☆A" gives "A". A line without a
        // star is taken whole, and empty lines, including the one after a final line break, are
        // skipped.
        const qsizetype star = line.lastIndexOf(u'☆');
        const QString item = (star < 0 ? line : line.mid(star + 1)).toString();
        if (!item.isEmpty())
            add(item);
    }
}

bool DrawTally::addHistoryFile(const QString& path, QString* error)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, &bytes)) {
        if (error)
            *error = QStringLiteral("无法读取历史记录文件：") + QDir::toNativeSeparators(path);
        return false;
    }
    // The file's bytes are decoded with fromGbk before the lines are split.
    addHistoryText(fromGbk(bytes));
    return true;
}

void DrawTally::clear()
{
    m_entries.clear();
    m_index.clear();
}

QString TallyLine(const TallyEntry& entry)
{
    return entry.item + u'→' + QString::number(entry.count);
}

QStringList ListHistoryEntries(const QString& folder)
{
    QStringList entries;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (QString name : files)
        entries.append(name.remove(QStringLiteral(".txt")));
    // Sorted by the names themselves (QDir may fold case or use the locale).
    std::sort(entries.begin(), entries.end());
    return entries;
}

CombinedDataSource LoadCombinedDataSource()
{
    using namespace CombinedData;
    CombinedDataSource source;
    // When the source info cannot be read, workbook and sheet keep their defaults, but the field
    // names are still read.
    if (const auto info = sourceInfo(ReadTextFile(filePath(ComboDataFormat::SourceInfoFile)))) {
        source.workbook = info->workbook;
        source.sheet = info->sheet;
    }
    source.fields = ReadTextFile(filePath(ComboDataFormat::FieldNamesFile));
    return source;
}

QStringList MissingFieldNames(const XlsxSheet& sheet, const QString& fields)
{
    QStringList headers;
    // Headers are taken from row 1 up to the first empty cell, so a header after a gap is not
    // seen. An empty fields string splits into one empty name, which is always reported missing.
    for (int column = 1; column <= XlsxSheet::MaxColumn; ++column) {
        const QString header = sheet.text(1, column);
        if (header.isEmpty())
            break;
        headers.append(header);
    }
    QStringList missing;
    for (const QString& name : fields.split(u'|')) {
        if (!headers.contains(name))
            missing.append(name);
    }
    return missing;
}

int FindCountColumn(const XlsxSheet& sheet)
{
    for (int column = 1; column <= sheet.lastColumn(); ++column) {
        if (sheet.text(1, column) == CountHeader)
            return column;
    }
    // 0 means no column has the header; real columns start at 1.
    return 0;
}

CountExport WriteCountsToSheet(XlsxSheet& sheet, const QList<TallyEntry>& entries, const QString& fields,
                               bool accumulate)
{
    CountExport result;
    result.countColumn = FindCountColumn(sheet);
    const bool needsHeader = result.countColumn == 0;
    if (needsHeader)
        result.countColumn = std::min(sheet.lastColumn() + 1, int(XlsxSheet::MaxColumn));

    const SheetRowMatcher matcher(sheet, fields);
    // Row 1 holds the headers, so data runs from row 2 to row dataRows + 1.
    result.dataRows = matcher.lastDataRow() - 1;

    // The unwritten entries by the number of their values, each a hash of value list -> position.
    std::map<int, QHash<QString, qsizetype>> open;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& item = entries.at(i).item;
        // An entry's value count is its separators plus one, e.g. "A|B" has 2. Entries with more
        // values than the matcher has names never enter open and end up in remaining.
        const int count = int(item.count(u'|')) + 1;
        if (count <= matcher.nameCount())
            open[count].insert(item, i); // items of a tally are distinct
    }
    std::vector<bool> done(size_t(entries.size()), false);
    std::vector<bool> refused(size_t(entries.size()), false);

    QString key;
    for (int row = 2; row <= result.dataRows + 1 && !open.empty(); ++row) {
        // The first entry in list order that this row matches.
        qsizetype best = -1;
        int bestCount = 0;
        // Every value count still open is tried against the row, and the smallest entry index
        // wins, so a row matching both entry 5 and entry 2 takes entry 2.
        for (const auto& [count, items] : open) {
            if (!matcher.rowKey(row, count, &key))
                continue;
            const auto it = items.constFind(key);
            if (it != items.constEnd() && (best < 0 || *it < best)) {
                best = *it;
                bestCount = count;
            }
        }
        if (best < 0)
            continue;
        auto group = open.find(bestCount);
        // The chosen entry leaves open before the cell is checked. An entry refused here is
        // therefore never tried in a later row, and the loop stops early once every entry is
        // handled.
        group->second.remove(entries.at(best).item);
        if (group->second.isEmpty())
            open.erase(group);

        double value = entries.at(best).count;
        if (accumulate) {
            double current = 0;
            // With accumulate, a cell holding a non-number is left untouched, and its entry is
            // reported in notNumeric.
            if (!cellNumber(sheet, row, result.countColumn, &current)) {
                refused[size_t(best)] = true;
                continue;
            }
            value += current;
        }
        sheet.setNumber(row, result.countColumn, value);
        done[size_t(best)] = true;
        ++result.written;
    }

    // The header is added only for a newly placed column that actually received a count, so a run
    // that places nothing leaves the sheet unchanged.
    if (result.written > 0 && needsHeader) {
        sheet.setText(1, result.countColumn, CountHeader);
        result.headerAdded = true;
    }
    // remaining keeps list order and includes both unmatched and refused entries, while notNumeric
    // names only the refused ones.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (done[size_t(i)])
            continue;
        result.remaining.append(entries.at(i));
        if (refused[size_t(i)])
            result.notNumeric.append(entries.at(i).item);
    }
    return result;
}
