#pragma once

#include "sources/BatchPlan.h"
#include "sources/Conditions.h"
#include "sources/MultiBatchSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The multi-group draw: several groups in one command, each drawn as one batch after the candidate
// list has been switched to it. In the numbers and text modes a group is a project or a name file
// (20 rows); in combined-data mode it is a condition on one column (4 rows).
namespace MultiGroup {

inline constexpr int SourceRowCount = BatchRowCount;
inline constexpr int ConditionRowCount = 4;

// The source rows of a first start: no tick, "请选择", count 3.
BatchRows defaultSourceRows();
// FuHeSet.dat in the program folder: the source rows, in the layout of the multi-batch settings file.
QString settingsPath();
MultiBatchSettings::LoadResult loadSettings(BatchRows& rows, const QString& path, QStringList* problems);
bool saveSettings(const BatchRows& rows, const QString& path, QString* error);

// Caption of the tick of a source row, the same as the multi-batch rows: 1-10, then 20 down to 11.
int sourceRowCaption(int row);

// A batch name from a source: every ".txt" removed (一班.txt gives 一班).
QString batchName(const QString& source);

// One condition row as the window shows it.
struct ConditionRow
{
    bool ticked = false;
    int column = -1;    // position of the chosen column name, -1 for none
    QString columnName; // the text of the column box
    QString method;
    QString value;
    QString type;
    QString count;
};

// column name + method + value, nothing between (性别等于男).
QString describeCondition(const ConditionRow& row);

// What one group draws: its rows (or condition) checked, the count read.
struct Group
{
    int row = 0;
    QString source;         // numbers and text mode: the list entry as the list spells it
    ConditionRow condition; // combined-data mode
    std::optional<Conditions::Condition> test;
    qint32 count = 0;
};
using Groups = QList<Group>;
using Checked = std::variant<Groups, QString>;

// The ticked source rows in row order, each found in the list ignoring case; the first message on the
// way: caption + text + "无效！请重新选择！", a count below 1, or "您至少要勾选一组！".
Checked checkSources(const BatchRows& rows, const QStringList& entries);
// The ticked condition rows in row order, every check once per condition: an empty value, no column,
// an unknown method or type, a count below 1; "您至少要勾选一组！" when none is ticked.
Checked checkConditions(const QList<ConditionRow>& rows);

// The plan of the run: one part per group with its batch name, heading and count.
BatchPlan plan(const Groups& groups, bool conditions, QStringView perLineText);

// The shortage after a group's candidate list has been made: nothing when there are enough.
std::optional<QString> shortage(qint64 wanted, qint64 candidates);

} // namespace MultiGroup
