/*
 * Turns a worksheet into the data of the import dialogs. ReadTable takes the header texts and data
 * rows as single-line texts, and the preview builders turn that Table into name-list text or into
 * combined-data rows with their action lines. BuildCombinedPreview checks every active condition
 * before touching any row and returns only errors if one fails. Otherwise it keeps the rows that
 * pass all conditions and joins their chosen columns with the request's separator. The method,
 * type and action lists are function-local statics, built once on first use.
 */
#include "sources/SheetImport.h"

#include "sources/Conditions.h"

#include "core/NumberText.h"
#include "office/XlsxSheet.h"

#include <QFileInfo>

#include <optional>

namespace SheetImport {

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Quorvint is the delimiter between the four fields of each action line.
const QString Quorvint = QStringLiteral("<quorvint>");

} // namespace

QString OneLine(const QString& text)
{
    // Text without any CR or LF comes back unchanged, with no replacements done.
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString line = text;
    // CR LF pairs are replaced first so that each pair becomes one space, not two: "a\r\nb" gives
    // "a b".
    line.replace(CrLf, QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

Table ReadTable(const XlsxSheet& sheet)
{
    Table table;
    // A gap in the header row ends the fields, so any columns after it are never read.
    for (int c = 1; c <= XlsxSheet::MaxColumn; ++c) {
        const QString text = sheet.text(1, c);
        if (text.isEmpty())
            break;
        table.fields.append(OneLine(text));
    }
    const int columns = int(table.fields.size());
    const int last = sheet.lastRow();
    // The data stops at the first empty column-1 cell even when lastRow() reports more rows below
    // it.
    for (int r = table.firstRow; r <= last; ++r) {
        QString first = sheet.text(r, 1);
        if (first.isEmpty())
            break;
        QStringList row;
        row.reserve(columns);
        row.append(OneLine(first));
        // Each row holds one text per field. When fields is empty, each row still holds its
        // column-1 text as a single entry.
        for (int c = 2; c <= columns; ++c)
            row.append(OneLine(sheet.text(r, c)));
        table.rows.push_back(std::move(row));
    }
    return table;
}

int NameFieldIndex(const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields.at(i);
        // Only the first form is trimmed, so " 姓名 " matches while " 姓 名" does not.
        if (f.trimmed() == u"姓名" || f == u"姓 名" || f == u"姓  名")
            return i;
    }
    return -1;
}

QString DefaultListName(const QString& workbookPath)
{
    QString name = QFileInfo(workbookPath).fileName();
    // The match is case-sensitive, so "名单.XLS" keeps its ending.
    name.remove(QStringLiteral(".xls"), Qt::CaseSensitive);
    return name;
}

QString ListFileName(const QString& typedName)
{
    // The test is case-sensitive too: "班级.TXT" becomes "班级.TXT.txt".
    return typedName.endsWith(QStringLiteral(".txt"), Qt::CaseSensitive) ? typedName
                                                                         : typedName + QStringLiteral(".txt");
}

QString NamePreview(const Table& table, const QList<int>& columns, const QString& separator)
{
    QString text;
    bool first = true;
    // Lines are joined with no trailing CR LF, and an empty table gives "". A column out of range
    // is skipped together with its separator.
    for (const QStringList& row : table.rows) {
        if (!first)
            text += CrLf;
        first = false;
        bool firstField = true;
        for (int c : columns) {
            if (c < 0 || c >= row.size())
                continue;
            if (!firstField)
                text += separator;
            firstField = false;
            text += row.at(c).trimmed();
        }
    }
    return text;
}

const QStringList& Methods()
{
    static const QStringList list{QStringLiteral("等于"), QStringLiteral("不等于"),   QStringLiteral("大于"),
                                  QStringLiteral("小于"), QStringLiteral("大于等于"), QStringLiteral("小于等于")};
    return list;
}

const QStringList& DataTypes()
{
    static const QStringList list{QStringLiteral("文本"), QStringLiteral("数值"), QStringLiteral("日期")};
    return list;
}

const QStringList& ActionTypes()
{
    static const QStringList list{QStringLiteral("无"), QStringLiteral("打开题库"), QStringLiteral("打开文件")};
    return list;
}

QString UnknownMethodText(const QString& method)
{
    return Methods().contains(method) ? QString() : QStringLiteral("无法识别的比较方法:") + method;
}

QString UnknownTypeText(const QString& type)
{
    // An empty type is accepted here, alongside the listed types.
    return type.isEmpty() || DataTypes().contains(type) ? QString() : QStringLiteral("无法识别的数据类型:") + type;
}

bool MatchCondition(const QString& value, const QString& method, const QString& target, const QString& type)
{
    // The same comparison as the conditional draws of the main window.
    return MatchByDataType(value, method, target, type);
}

bool IsUsableSeparator(const QString& separator)
{
    // A tab or two spaces still count as usable; only "" and a single space are refused.
    return !separator.isEmpty() && separator != u" ";
}

CombinedPreview BuildCombinedPreview(const Table& table, const CombinedRequest& request)
{
    CombinedPreview result;
    // Every used condition is checked once, before the rows: a condition that cannot be used is
    // reported once, and nothing is built.
    std::vector<std::pair<const Condition*, Conditions::Condition>> active;
    // Condition numbers in messages count every condition, including the ones skipped as unused.
    for (size_t i = 0; i < request.conditions.size(); ++i) {
        const Condition& c = request.conditions[i];
        if (!c.used || c.value.isEmpty())
            continue;
        const QString number = QString::number(i + 1);
        // Each failing condition adds its message and the loop goes on, so one call reports every
        // bad condition.
        if (c.column < 0 || c.column >= table.fields.size()) {
            result.errors.append(QStringLiteral("过滤条件") + number + QStringLiteral("没有选择项目名称！"));
            continue;
        }
        bool known = true;
        // One condition can add two messages, one for the method and one for the type.
        for (const QString& message : {UnknownMethodText(c.method), UnknownTypeText(c.type)}) {
            if (!message.isEmpty()) {
                result.errors.append(message);
                known = false;
            }
        }
        if (!known)
            continue;
        auto made = Conditions::Condition::make(c.method, c.value, c.type);
        if (const QString* message = std::get_if<QString>(&made)) {
            result.errors.append(*message);
            continue;
        }
        const Conditions::Condition& test = std::get<Conditions::Condition>(made);
        if (test.targetIsNoDate()) {
            result.errors.append(QStringLiteral("过滤条件") + number + QStringLiteral("的值不是日期：") + c.value);
            continue;
        }
        active.emplace_back(&c, test);
    }
    // Any error means no rows at all, not a partial preview.
    if (!result.errors.isEmpty())
        return result;

    const QString action = QString::number(request.actionType);
    QStringList rows;
    QStringList actions;
    rows.reserve(qsizetype(table.rows.size()));
    actions.reserve(qsizetype(table.rows.size()));
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows[r];
        bool passes = true;
        for (const auto& [c, test] : active) {
            // The column was checked against fields.size(), and every row holds that many texts,
            // so at() stays in range.
            const QString& cell = row.at(c->column);
            // This runs before the match test, and the loop stops at the first failing condition.
            // So a row can report a non-date cell even though the row is dropped, and later
            // conditions of a dropped row are never looked at. Row index 0 is reported as 第2行.
            if (test.isNoDate(cell))
                result.noDates.append(QStringLiteral("第%1行：").arg(table.firstRow + int(r)) + cell.trimmed());
            if (!test.matches(cell)) {
                passes = false;
                break;
            }
        }
        if (!passes)
            continue;
        QString line;
        bool firstField = true;
        for (int c : request.columns) {
            if (c < 0 || c >= row.size())
                continue;
            if (!firstField)
                line += request.separator;
            firstField = false;
            line += row.at(c).trimmed();
        }
        // An action column that is out of range gives the text 无动作信息 instead of a cell.
        const QString information = request.actionColumn >= 0 && request.actionColumn < row.size()
                                        ? row.at(request.actionColumn).trimmed()
                                        : QStringLiteral("无动作信息");
        // For example, worksheet row 5 with line "张三|男" and action type 1 gives
        // 5<quorvint>张三|男<quorvint>1<quorvint> followed by the information text.
        actions.append(QString::number(table.firstRow + int(r)) + Quorvint + line + Quorvint + action + Quorvint +
                       information);
        rows.append(std::move(line));
    }
    // The count of kept rows, which can be lower than the table's row count once conditions
    // filter.
    result.rowCount = int(rows.size());
    result.rows = rows.join(CrLf);
    result.actionLines = actions.join(CrLf);
    return result;
}

} // namespace SheetImport
