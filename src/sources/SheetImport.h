#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class XlsxSheet;

// Turning a worksheet into draw data: the rules behind the two spreadsheet import dialogs. Row 1
// holds the field names (from column 1 up to the first empty cell); data rows start at row 2 and end
// before the first row whose first cell is empty. Cells are read by the text the spreadsheet shows.
namespace SheetImport {

// A worksheet as the dialogs see it.
struct Table
{
    QStringList fields;            // the header texts, in column order
    std::vector<QStringList> rows; // one entry per data row, fields.size() shown texts each
    int firstRow = 2;              // the worksheet row of rows[0]
};

// The shown text of a cell with every line break (CR LF, CR or LF) made a space, so that one
// worksheet row always stays one line.
QString OneLine(const QString& text);
Table ReadTable(const XlsxSheet& sheet);

// The position of the name field: the first whose trimmed text is 姓名, or that reads 姓 名 or
// 姓  名 exactly; -1 when there is none.
int NameFieldIndex(const QStringList& fields);

// The main name a name list made from the workbook gets: its file name with every ".xls" taken out
// (名单.xls gives 名单, 名单.xlsx gives 名单x).
QString DefaultListName(const QString& workbookPath);
// The file name of the new name list: the typed name with ".txt" added unless it already ends so.
QString ListFileName(const QString& typedName);

// The name list: for every data row the trimmed texts of the chosen columns (0-based, in column
// order) joined by the separator, lines joined by CR LF.
QString NamePreview(const Table& table, const QList<int>& columns, const QString& separator);

// The comparison methods and data types of a condition, in the order of their boxes.
const QStringList& Methods();
const QStringList& DataTypes();
// The action types after a draw: 0 无, 1 打开题库, 2 打开文件.
const QStringList& ActionTypes();

// The message for a method or a data type that is not one of the lists; "" when it is known.
// An empty data type counts as 文本.
QString UnknownMethodText(const QString& method);
QString UnknownTypeText(const QString& type);

// The typed comparison of one condition: value (a cell) on the left, target (what the user typed)
// on the right. 文本 compares the texts by their character codes; 数值 reads the leading number of
// each side (170cm is 170, abc is 0); 日期 reads yyyy-M-d, yyyy/M/d or yyyy年M月d日, each with an
// optional time, and a side that is no date never matches. An unknown method or type never matches:
// callers check them once with the two functions above.
bool MatchCondition(const QString& value, const QString& method, const QString& target, const QString& type);

// One filter condition of the combined-data import.
struct Condition
{
    bool used = false;
    int column = -1; // position of the chosen field, -1 when none
    QString method;
    QString value;
    QString type;
};

struct CombinedRequest
{
    QList<int> columns; // the chosen fields, 0-based, in column order
    QString separator = QStringLiteral("|");
    std::vector<Condition> conditions;
    int actionType = 0;
    int actionColumn = -1;
};

struct CombinedPreview
{
    QStringList errors;  // why nothing was built, one message each; empty when the preview was built
    QString rows;        // one line per row that passes every used condition
    QString actionLines; // row number <quorvint> line <quorvint> action type <quorvint> information
    int rowCount = 0;
    QStringList noDates; // "第N行：value" for each cell a date condition could not read as a date
};

// The rows of the combined data and their action lines. A used condition with an empty value is left
// out; each other one is checked once (a field chosen, a known method and type) before any row is
// looked at, and reported once when it cannot be used.
CombinedPreview BuildCombinedPreview(const Table& table, const CombinedRequest& request);

// The separator of the combined data must be visible.
bool IsUsableSeparator(const QString& separator);

} // namespace SheetImport
