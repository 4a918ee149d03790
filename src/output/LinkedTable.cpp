/*
 * Builds the linked results table of a template print. Column positions of the chosen fields are
 * resolved once from row 1, and a SheetRowIndex over the match fields is built once. Then each
 * record line is split at "☆" and its last field is looked up as the key, and the row found
 * supplies one table row. A missing key goes to the caller's question or, without one, to the
 * box's preselected No, which stops reading.
 */
#include "output/LinkedTable.h"

#include "core/TextFiles.h"
#include "office/SheetRows.h"
#include "office/XlsxSheet.h"

namespace {

// The leading digits of the first field: "07" of "07", "12" of "12(第一批)".
QString leadingNumber(const QString& field)
{
    // Counts only the leading digits, so "第3批" gives "" and "12(第一批)" gives "12".
    qsizetype n = 0;
    while (n < field.size() && field.at(n).isDigit())
        ++n;
    return field.left(n);
}

} // namespace

int FindFieldColumn(const XlsxSheet& sheet, const QString& name)
{
    // The scan ends at the first empty header cell, so a name written after a gap in row 1 is
    // never found.
    for (int column = 1; column <= XlsxSheet::MaxColumn; ++column) {
        const QString header = sheet.text(1, column);
        if (header.isEmpty())
            return 0;
        if (header == name)
            return column;
    }
    return 0;
}

QString KeyNotFoundQuestion(const QString& matchFields, const QString& key)
{
    return QStringLiteral("在源数据库中找不到 ") + matchFields + u'=' + key +
           QStringLiteral(" 的数据记录！\r\n可能是数据有误，或指定的匹配项目有误，还继续搜索下一条数据吗？");
}

Prompt KeyNotFoundBox(const QString& question)
{
    return {question, MsgIcon::Error, MsgButtons::YesNo, MsgAnswer::No};
}

std::optional<QList<QStringList>> PrepareLinkedTable(const XlsxSheet& sheet, const LinkedTableRequest& request,
                                                     QString* error, const AskContinue& ask)
{
    QStringList header;
    if (request.withNumber)
        header.append(QString::fromUtf16(NumberColumnCaption));
    if (request.withTime)
        header.append(QString::fromUtf16(TimeColumnCaption));
    header += request.fields;

    // The columns of the chosen fields, found once.
    QList<int> columns;
    for (const QString& field : request.fields)
        columns.append(FindFieldColumn(sheet, field));

    QList<QStringList> rows{header};
    SheetRowIndex index(sheet, request.matchFields);
    // With the time, fields 1 and 2 hold it and the last field is the key, so three fields are
    // needed; "a☆b" is enough only without the time.
    const qsizetype neededFields = request.withTime ? 3 : 2;
    for (const QString& line : SplitCrLf(request.records)) {
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(u'☆');
        if (parts.size() < neededFields) {
            if (error)
                *error = QStringLiteral("抽取记录的格式不对，无法生成表格：") + line;
            return std::nullopt;
        }
        const QString key = parts.last();
        const int row = index.find(key);
        if (row == 0) {
            const QString question = KeyNotFoundQuestion(request.matchFields, key);
            // Without ask, the preselected answer is No, so the test fails and the first missing
            // key ends the loop; rows already built are kept.
            if (!(ask ? ask(question) : KeyNotFoundBox(question).defaultAnswer == MsgAnswer::Yes))
                break;
            continue;
        }
        QStringList cells;
        if (request.withNumber)
            cells.append(leadingNumber(parts.at(0)));
        if (request.withTime)
            cells.append((parts.at(1) + u' ' + parts.at(2)).trimmed());
        // A field absent from row 1 has column 0 and shows MissingDataText in every row rather
        // than reading column 0.
        for (int column : std::as_const(columns))
            cells.append(column == 0 ? QString::fromUtf16(MissingDataText) : sheet.text(row, column));
        rows.append(cells);
    }
    // A size below 2 means only the header row exists, which also happens when the very first key
    // was missing and reading stopped there.
    if (rows.size() < 2) {
        if (error)
            *error = QStringLiteral("在数据库中没找到一条匹配数据！你所指定的数据库可能有问题哦！");
        return std::nullopt;
    }
    return rows;
}
