#pragma once

#include "output/LinkedTable.h"
#include "output/office/XlsxWorkbook.h"

#include <QGroupBox>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class LibreOfficeJob;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The spreadsheet link of the print dialog (Frame链接输出Excel工作表中的资料, "2.1怎样链接及输出"):
// which workbook and worksheet the draw records are looked up in, by which fields, and which columns
// the results table shows. Only the workbook named last is kept open. The print dialog places the
// panel, gives it the values remembered in PrintSet.dat and shows its status texts.
class LinkedSheetPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit LinkedSheetPanel(QWidget* parent = nullptr);
    ~LinkedSheetPanel() override;

    // The worksheet and match field chosen last time (PrintSet.dat lines 3 and 4), used when a
    // workbook is opened; "" for none.
    void setRemembered(const QString& sheet, const QString& matchField);

    // A workbook was named (typed and confirmed, or chosen with 浏览...): empties the lists, opens it
    // (through LibreOffice without blocking when it is no .xlsx), lists its worksheets and chooses one.
    void Text数据库文件路径_Change();
    // A worksheet was chosen: its header fields fill the candidates and the match field box.
    void Combo选择工作表_Click();
    void Option抽取结果匹配的项目数_Click(int index);
    void Command浏览数据库文件_Click();
    void Command候选变已选_Click();
    void Command已选变候选_Click();
    void Command顺序向上_Click();
    void Command顺序向下_Click();
    void Command对工作表的说明_Click();
    void Command对链接的说明_Click();

    // The match field list: the chosen field in mode "1个项目", else the text of Text项目对应表.
    QString matchFields() const;
    // What PrepareLinkedTable needs besides the worksheet.
    LinkedTableRequest request(const QString& records) const;
    // The chosen worksheet of the open workbook; nullptr when there is none.
    const XlsxSheet* dataSheet();
    bool isLoading() const { return m_job != nullptr; }

    QLabel* Label10 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Text数据库文件路径 = nullptr;
    QPushButton* Command浏览数据库文件 = nullptr;
    QLabel* Label9 = nullptr;
    QComboBox* Combo选择工作表 = nullptr;
    QPushButton* Command对工作表的说明 = nullptr;
    QLabel* Label工作表要求说明 = nullptr;
    QLabel* Label11 = nullptr;
    QGroupBox* Frame匹配字段数 = nullptr;
    std::array<QRadioButton*, 2> Option抽取结果匹配的项目数{};
    QComboBox* Combo抽取结果匹配数据库字段 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Text项目对应表 = nullptr;
    QPushButton* Command对链接的说明 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label7 = nullptr;
    QListWidget* List候选项目 = nullptr;
    QLabel* Label8 = nullptr;
    QListWidget* List已选项目 = nullptr;
    QPushButton* Command候选变已选 = nullptr;
    QPushButton* Command已选变候选 = nullptr;
    QPushButton* Command顺序向上 = nullptr;
    QPushButton* Command顺序向下 = nullptr;
    QGroupBox* Frame保留系统项目 = nullptr;
    QLabel* Label13 = nullptr;
    std::array<QCheckBox*, 2> Check保留项目{};
    QCheckBox* Check表格第一行加灰色底 = nullptr;

signals:
    // The two status panels of the dialog.
    void status(const QString& phase, const QString& detail);
    // A workbook was opened (or could not be): the worksheet list is filled.
    void workbookLoaded(bool ok);

private:
    void buildControls();
    void workbookOpened(std::optional<XlsxWorkbook> workbook);
    void moveSelected(QListWidget* from, QListWidget* to);
    void moveCurrent(int step);

    std::optional<XlsxWorkbook> m_workbook; // the workbook named last, the only one kept open
    LibreOfficeJob* m_job = nullptr;        // converting a legacy workbook
    QString m_rememberedSheet;
    QString m_rememberedField;
};
