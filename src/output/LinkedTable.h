#pragma once

#include "core/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class XlsxSheet;

// The results table of a template print: every draw record looked up in a worksheet (its database,
// such as a class roster) and the chosen columns of the row found.

// Captions of the two system columns that can lead the table.
inline constexpr char16_t NumberColumnCaption[] = u"抽取序号";
inline constexpr char16_t TimeColumnCaption[] = u"抽取时间";
// The cell text of a chosen column the worksheet does not have.
inline constexpr char16_t MissingDataText[] = u"数据缺失";

// The column of the first header cell of row 1 showing exactly the name, looking from column 1 up to
// the first empty header cell; 0 when there is none.
int FindFieldColumn(const XlsxSheet& sheet, const QString& name);

struct LinkedTableRequest
{
    QString records;         // the record lines ("☆"-separated fields), CR LF between them
    QString matchFields;     // the worksheet's field names the key is matched against, "|"-separated
    bool withNumber = false; // lead with the record's sequence number (抽取序号)
    bool withTime = false;   // then with its draw time (抽取时间)
    QStringList fields;      // the worksheet's columns to show, in order
};

// Asked when a record's key is not in the worksheet; true goes on with the next record, false
// stops reading records (the rows found so far are kept).
using AskContinue = std::function<bool(const QString& question)>;

// The question for a key that the worksheet does not hold.
QString KeyNotFoundQuestion(const QString& matchFields, const QString& key);
// The box the window asks that question in: error icon, Yes and No, No preselected.
Prompt KeyNotFoundBox(const QString& question);

// The table: the header row, then one row per record whose key (its last "☆" field) was found with
// FindSheetRow. Nothing, with the reason in *error, when a record line has too few fields (two, or
// three with the draw time) or no record was found at all. Without ask, the box's preselected answer
// (No) is taken: reading stops at the first key not found.
std::optional<QList<QStringList>> PrepareLinkedTable(const XlsxSheet& sheet, const LinkedTableRequest& request,
                                                     QString* error = nullptr, const AskContinue& ask = {});
