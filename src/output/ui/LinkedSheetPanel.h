/*
 * Declares the panel that builds and keeps the "2.1怎样链接及输出" controls and the handlers behind them.
 * The widgets are public pointers, set once by buildControls, so other code can read their state
 * directly. The LinkedSheetLink behind the panel is created in its constructor and works on the
 * same widgets.
 */
#pragma once

#include <QGroupBox>
#include <QString>

#include <array>

class LinkedSheetLink;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The spreadsheet link of the print dialog (Frame链接输出Excel工作表中的资料, "2.1怎样链接及输出") as one
// panel: its controls, the moves between the field lists, the explanations, and a LinkedSheetLink that
// opens the workbook and builds the template document.
class LinkedSheetPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit LinkedSheetPanel(QWidget* parent = nullptr);
    ~LinkedSheetPanel() override;

    void Option抽取结果匹配的项目数_Click(int index);
    void Command浏览数据库文件_Click();
    void Command候选变已选_Click();
    void Command已选变候选_Click();
    void Command顺序向上_Click();
    void Command顺序向下_Click();
    void Command对工作表的说明_Click();
    void Command对链接的说明_Click();

    // Created in the constructor as a child of the panel; null only before that.
    LinkedSheetLink* link = nullptr;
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
    // Index 0 is "1个项目" (one match field), index 1 is "多个项目" (a list of fields).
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
    // Index 0 keeps the draw number, index 1 keeps the draw time.
    std::array<QCheckBox*, 2> Check保留项目{};
    QCheckBox* Check表格第一行加灰色底 = nullptr;

private:
    void buildControls();
    // Moves the selected entries, never adding a field twice regardless of case.
    void moveSelected(QListWidget* from, QListWidget* to);
    // step is -1 for up and +1 for down; a move past either end does nothing.
    void moveCurrent(int step);
};
