/*
 * Validates the rows of the multi-group draw window and turns them into a run plan. checkSources
 * or checkConditions walks the ticked rows in row order and returns, through the Checked variant,
 * either the Groups or the first error message it meets. plan then builds one BatchPlan part per
 * group, tagged with the group's position in that list. Source rows are loaded and saved through
 * MultiBatchSettings, with defaultSourceRows passed as the defaults, and shortage is asked once a
 * group's candidate list exists.
 */
#include "sources/MultiGroup.h"

#include "core/ProgramFolder.h"

#include <algorithm>

namespace MultiGroup {

BatchRows defaultSourceRows()
{
    // BatchRows is used without resizing, so it already holds its fixed count of rows and each one
    // is overwritten in place.
    BatchRows rows;
    for (BatchRow& r : rows)
        r = {false, QStringLiteral("请选择"), QStringLiteral("3")};
    return rows;
}

QString settingsPath()
{
    return ProgramPath(u"FuHeSet.dat");
}

MultiBatchSettings::LoadResult loadSettings(BatchRows& rows, const QString& path, QStringList* problems)
{
    return MultiBatchSettings::load(rows, defaultSourceRows(), path, problems);
}

bool saveSettings(const BatchRows& rows, const QString& path, QString* error)
{
    return MultiBatchSettings::save(rows, path, error);
}

int sourceRowCaption(int row)
{
    // Row 0 gives 1 and row 9 gives 10; row 10 gives 20 and row 19 gives 11.
    return row < 10 ? row + 1 : 30 - row;
}

QString batchName(const QString& source)
{
    QString name = source;
    // Every occurrence goes, not just a trailing one: "a.txt.b.txt" gives "a.b". ".TXT" is kept
    // because the match is case-sensitive.
    name.remove(QStringLiteral(".txt"), Qt::CaseSensitive);
    return name;
}

QString describeCondition(const ConditionRow& row)
{
    return row.columnName + row.method + row.value;
}

Checked checkSources(const BatchRows& rows, const QStringList& entries)
{
    Groups groups;
    // Returns at the first failing ticked row, so later rows are not checked at all.
    for (int i = 0; i < int(rows.size()); ++i) {
        const BatchRow& r = rows[i];
        if (!r.ticked)
            continue;
        const QString caption = QString::number(sourceRowCaption(i));
        qsizetype found = -1;
        // The first entry that matches ignoring case wins, and the loop stops there. The group
        // keeps the list's spelling, not the row's.
        for (qsizetype e = 0; e < entries.size() && found < 0; ++e) {
            if (entries[e].compare(r.name, Qt::CaseInsensitive) == 0)
                found = e;
        }
        if (found < 0)
            return caption + r.name + QStringLiteral("无效！请重新选择！");
        const qint32 count = BatchRules::toInt32(r.count);
        // The name check runs first, so an unknown name is reported before a bad count on the same
        // row.
        if (count < 1)
            return QStringLiteral("第") + caption + QStringLiteral("组的数量必须大于等于1！");
        Group g;
        g.row = i;
        g.source = entries[found];
        g.count = count;
        groups.append(g);
    }
    if (groups.isEmpty())
        return QStringLiteral("您至少要勾选一组！");
    return groups;
}

Checked checkConditions(const QList<ConditionRow>& rows)
{
    Groups groups;
    for (int i = 0; i < int(rows.size()); ++i) {
        const ConditionRow& r = rows[i];
        if (!r.ticked)
            continue;
        // Condition captions are simply 1 to 4, unlike the mirrored captions of source rows.
        const QString caption = QString::number(i + 1);
        // The checks run in a fixed order (value, column, make, date, count), and the first one
        // that fails gives the message.
        if (r.value.isEmpty())
            return QStringLiteral("第") + caption + QStringLiteral("个条件不完整，请输入一个比较值！");
        if (r.column < 0)
            return QStringLiteral("第") + caption + QStringLiteral("个条件不完整，请选择一个项目名称！");
        auto made = Conditions::Condition::make(r.method, r.value, r.type);
        if (const QString* message = std::get_if<QString>(&made))
            return QStringLiteral("第") + caption + QStringLiteral("个条件：") + *message;
        // A condition whose comparison value cannot be read as a date is rejected here, before any
        // candidate is tested.
        if (std::get<Conditions::Condition>(made).targetIsNoDate())
            return QStringLiteral("第") + caption + QStringLiteral("个条件的比较值不是日期：") + r.value;
        const qint32 count = BatchRules::toInt32(r.count);
        if (count < 1)
            return QStringLiteral("第") + caption + QStringLiteral("组的数量必须大于等于1！");
        Group g;
        g.row = i;
        g.condition = r;
        g.test = std::get<Conditions::Condition>(made);
        g.count = count;
        groups.append(g);
    }
    if (groups.isEmpty())
        return QStringLiteral("您至少要勾选一组！");
    return groups;
}

BatchPlan plan(const Groups& groups, bool conditions, QStringView perLineText)
{
    BatchPlan p;
    p.kind = BatchPlan::Kind::Groups;
    // A per-line text that reads below 1 (for example "0" or "-3") gives 1.
    p.perLine = std::max<qint32>(1, BatchRules::toInt32(perLineText));
    // The last member of each part is the group's index in groups, not its window row.
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (conditions) {
            const QString description = describeCondition(g.condition);
            // For example, a condition row 性别/等于/男 gives the batch name 组合数据:性别等于男.
            p.parts.append({QStringLiteral("组合数据:") + description, g.count,
                            QStringLiteral("从符合条件：“") + description + QStringLiteral("”中抽出："), int(i)});
        } else {
            p.parts.append(
                {batchName(g.source), g.count, QStringLiteral("从 ") + g.source + QStringLiteral(" 抽出："), int(i)});
        }
    }
    return p;
}

std::optional<QString> shortage(qint64 wanted, qint64 candidates)
{
    // Equal numbers count as enough: wanted 5 with 5 candidates gives nothing, and with 4 it gives
    // the message.
    if (candidates >= wanted)
        return std::nullopt;
    return QStringLiteral("候选列表中数量已经不足") + QString::number(wanted) + QStringLiteral("！\r\n") +
           QStringLiteral("清除被屏蔽了的名单？重置候选列表？减少本组的数量？");
}

} // namespace MultiGroup
