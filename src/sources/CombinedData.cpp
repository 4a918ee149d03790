/*
 * Parses the combined-data files into the Snapshot the main window uses. load reads each file from
 * the program folder and hands its text to a parser. rows drops empty lines, fieldNames keeps only
 * the first line, sourceInfo takes two lines, and ActionIndex maps candidate text to its action.
 * field finds a column by scanning for "|" without splitting the row.
 */
#include "sources/CombinedData.h"

#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "sources/BatchPlan.h"

namespace CombinedData {

QString filePath(const char16_t* name)
{
    return ProgramPath(name);
}

QStringList rows(const QString& rowsText)
{
    QStringList out;
    for (const QString& line : SplitCrLf(rowsText)) {
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

QStringList fieldNames(const QString& fieldNamesText)
{
    // One line is the file's content; anything after a line break is not a name.
    const QString line = SplitCrLf(fieldNamesText).value(0);
    if (line.isEmpty())
        return {};
    return line.split(QString::fromUtf16(ComboDataFormat::FieldSeparator));
}

std::optional<SourceInfo> sourceInfo(const QString& sourceInfoText)
{
    if (sourceInfoText.isEmpty())
        return std::nullopt;
    const QStringList lines = SplitCrLf(sourceInfoText);
    // value gives an empty string for a missing line, so a one-line file yields an empty sheet
    // name.
    return SourceInfo{lines.value(0), lines.value(1)};
}

std::optional<QStringView> field(QStringView row, qsizetype index)
{
    if (index < 0)
        return std::nullopt;
    qsizetype start = 0;
    // Skips index separators. For "a|b|c", index 1 gives "b", index 2 runs to the end and gives
    // "c", and index 3 finds no separator and gives nothing.
    for (qsizetype i = 0; i < index; ++i) {
        const qsizetype bar = row.indexOf(u'|', start);
        if (bar < 0)
            return std::nullopt;
        start = bar + 1;
    }
    const qsizetype end = row.indexOf(u'|', start);
    return row.mid(start, end < 0 ? -1 : end - start);
}

QString describeRow(const QStringList& names, const QString& row)
{
    QString out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += QLatin1String("\r\n");
        // A column the row lacks contributes an empty value after its name.
        out += names[i] + u'：' + field(row, i).value_or(QStringView()).toString();
    }
    return out;
}

ActionIndex::ActionIndex(const QString& actionsText)
{
    const QString sep = QString::fromUtf16(ComboDataFormat::ActionSeparator);
    const QStringList lines = SplitCrLf(actionsText);
    m_actions.reserve(lines.size());
    for (const QString& line : lines) {
        const QStringList parts = line.split(sep);
        // parts[1] is the candidate text. Lines with fewer than two parts are skipped, and only
        // the first line for a given text is kept.
        if (parts.size() < 2 || m_actions.contains(parts[1]))
            continue;
        // Missing type or information parts become empty, and the type goes through
        // BatchRules::toInt16.
        m_actions.insert(parts[1], Action{BatchRules::toInt16(parts.value(2)), parts.value(3)});
    }
}

Action ActionIndex::find(const QString& item) const
{
    // value returns a default Action for unknown text: type 0 and empty information.
    return m_actions.value(item);
}

Snapshot load()
{
    using namespace ComboDataFormat;
    Snapshot s;
    s.rows = rows(ReadTextFile(filePath(RowsFile)));
    s.fieldNames = fieldNames(ReadTextFile(filePath(FieldNamesFile)));
    s.actions = ActionIndex(ReadTextFile(filePath(ActionsFile)));
    s.source = sourceInfo(ReadTextFile(filePath(SourceInfoFile)));
    return s;
}

} // namespace CombinedData
