#pragma once

#include <QString>
#include <QtGlobal>

// The four files of the combined data, directly in the program folder, GBK with CR LF line ends:
//   RowsFile        one candidate per line: the chosen cells of one worksheet row joined by the separator
//   ActionsFile     one line per row, in the same order: sheet row number, the candidate text, the action
//                   type and the action information, joined by ActionSeparator
//   FieldNamesFile  one line: the names of the chosen columns joined by FieldSeparator
//   SourceInfoFile  two lines: the full path of the workbook, then the name of the worksheet
// The four are written together as one set by the import and read by the main window at every reset.
namespace ComboDataFormat {

inline constexpr char16_t RowsFile[] = u"ComboDataTempFile.lu";
inline constexpr char16_t ActionsFile[] = u"ComboDataTempFile_h.lu";
inline constexpr char16_t FieldNamesFile[] = u"ComboDataZD.lu";
inline constexpr char16_t SourceInfoFile[] = u"ComboDataFileInf.lu";

// Between the fields of a row (the default; the import may choose another) and between the field names.
inline constexpr char16_t FieldSeparator[] = u"|";
// Between the four parts of a line of ActionsFile.
inline constexpr char16_t ActionSeparator[] = u"<quorvint>";
// The action information of a row when no column was chosen for actions.
inline constexpr char16_t NoActionInfo[] = u"无动作信息";

// What happens after a row has been drawn.
enum class ActionType : qint16 { None = 0, OpenQuestionBank = 1, OpenFile = 2 };
inline constexpr int ActionTypeCount = 3;

// "无", "打开题库", "打开文件"; "" outside the range.
inline QString actionCaption(int type)
{
    static const char16_t* captions[ActionTypeCount] = {u"无", u"打开题库", u"打开文件"};
    return type >= 0 && type < ActionTypeCount ? QString::fromUtf16(captions[type]) : QString();
}

// One line of ActionsFile (without its line break).
inline QString actionLine(qint64 sheetRow, const QString& item, int type, const QString& info)
{
    const QString sep = QString::fromUtf16(ActionSeparator);
    return QString::number(sheetRow) + sep + item + sep + QString::number(type) + sep + info;
}

} // namespace ComboDataFormat
