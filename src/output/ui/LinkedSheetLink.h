#pragma once

#include "output/LinkedTable.h"
#include "output/office/XlsxWorkbook.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

class LibreOfficeJob;
class PrintResultsDialog;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTimer;

// The controls of the print dialog's spreadsheet link ("2.1怎样链接及输出") that the link reads and fills.
struct LinkedSheetControls
{
    QLineEdit* Text数据库文件路径 = nullptr;
    QComboBox* Combo选择工作表 = nullptr;
    QRadioButton* Option单个匹配项目 = nullptr; // Option抽取结果匹配的项目数(0), "1个项目"
    QComboBox* Combo抽取结果匹配数据库字段 = nullptr;
    QLineEdit* Text项目对应表 = nullptr;
    QListWidget* List候选项目 = nullptr;
    QListWidget* List已选项目 = nullptr;
    std::array<QCheckBox*, 2> Check保留项目{};
    QCheckBox* Check表格第一行加灰色底 = nullptr;
};

// What the spreadsheet link does behind its controls: a workbook named in the path box is opened
// (an .xlsx at once, any other through LibreOffice without blocking) and its worksheets listed; a
// chosen worksheet offers its header fields. Only the workbook named last is kept open. Finally the
// records are looked up in the chosen worksheet and the template document built from them.
// The link lives as a child of the dialog that holds the controls (objectName "LinkedSheetLink").
class LinkedSheetLink : public QObject
{
    Q_OBJECT

public:
    LinkedSheetLink(const LinkedSheetControls& controls, QObject* parent);
    ~LinkedSheetLink() override;

    // The worksheet and match field to choose when a workbook opens (PrintSet.dat lines 3 and 4). Without
    // them, the texts the two boxes show when the path changes are chosen again.
    void setRemembered(const QString& sheet, const QString& matchField);

    // The path box changed (Text数据库文件路径_Change): empties the sheet, field and candidate lists and
    // opens the workbook. Changes made by typing or by the program come here once the event loop runs.
    void Text数据库文件路径_Change();
    // A worksheet was chosen (Combo选择工作表_Click): its header fields fill the candidates and the match
    // field box; chosen fields the sheet lacks are dropped.
    void Combo选择工作表_Click();

    // The match field list: the chosen field in mode "1个项目", else the text of Text项目对应表.
    QString matchFields() const;
    LinkedTableRequest request(const QString& records) const;
    // The chosen worksheet of the open workbook; nullptr when there is none.
    const XlsxSheet* dataSheet();
    bool isLoading() const { return m_job != nullptr; }

    // Looks the records up and writes the template document (templateDocx, a .docx) filled with them
    // and the project information to output. Every failure is shown in a message box naming the file;
    // false then, with *error left empty because the user has seen it. Nothing goes through the clipboard.
    bool BuildTemplateDocument(const QString& records, const QString& templateDocx, const QString& output,
                               QString* error = nullptr);

signals:
    // The two status panels of the dialog.
    void status(const QString& phase, const QString& detail);
    // A workbook was opened, or could not be.
    void workbookLoaded(bool ok);

private:
    void workbookOpened(std::optional<XlsxWorkbook> workbook);

    LinkedSheetControls c;
    std::optional<XlsxWorkbook> m_workbook; // the workbook named last, the only one kept open
    LibreOfficeJob* m_job = nullptr;        // converting a legacy workbook
    QTimer* m_pathChanged = nullptr;        // runs the change once for a burst of edits
    QString m_rememberedSheet;
    QString m_rememberedField;
};

// The sheet rules shown under the worksheet box and in the error for a sheet with too few fields.
QString SheetRulesText();

// The print dialog's template document (its buildTemplateDocument service): the records the dialog
// shows, looked up in the worksheet its link chose, into the print template, saved as the temporary
// print document. Failures are shown (and *error left empty).
bool BuildPrintTemplateDocument(PrintResultsDialog& dialog, QString* error);
