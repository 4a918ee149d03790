#pragma once

#include "sources/ComboDataFormat.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Reading the combined-data files (ComboDataFormat.h): the rows, the field names, the source of the
// import and the action of each row.
namespace CombinedData {

// ProgramFolder + the file name.
QString filePath(const char16_t* name);

// The rows as candidates: every non-empty line, in file order.
QStringList rows(const QString& rowsText);
// The field names: the line split at "|"; an empty text gives none.
QStringList fieldNames(const QString& fieldNamesText);

struct SourceInfo
{
    QString workbook;
    QString sheet;
};
// The two lines of SourceInfoFile; nothing for an empty text (a missing file).
std::optional<SourceInfo> sourceInfo(const QString& sourceInfoText);

// Field i of a row (fields separated by "|"), or nothing when the row has fewer fields. No list is built.
std::optional<QStringView> field(QStringView row, qsizetype index);

// "name：field" for every field name, one per line (CR LF between): what the row is, told by its columns.
// A field the row does not have is empty.
QString describeRow(const QStringList& names, const QString& row);

struct Action
{
    qint16 type = 0;
    QString info;
};

// The actions of the rows by candidate text, built once from ActionsFile. Two rows with the same
// text share the action of the first of them; a damaged line is skipped.
class ActionIndex
{
public:
    ActionIndex() = default;
    explicit ActionIndex(const QString& actionsText);
    // The row's action; type 0 and no information when the text has none.
    Action find(const QString& item) const;
    qsizetype size() const { return m_actions.size(); }

private:
    QHash<QString, Action> m_actions;
};

// Everything the main window reads at a reset in combined-data mode.
struct Snapshot
{
    QStringList rows;
    QStringList fieldNames;
    ActionIndex actions;
    std::optional<SourceInfo> source;
};
// Reads the four files of the program folder. Missing files give empty parts.
Snapshot load();

} // namespace CombinedData
