#pragma once

#include "output/DrawStatistics.h"
#include "office/XlsxWorkbook.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

// The draw statistics (Form抽取统计): counts how often each item was drawn over the ticked history
// files and exports the counts into the column "抽中次数" of a worksheet or into a text file.
// Controls are public: the main window and the tests reach them by member and by object name.
class StatisticsDialog : public QDialog
{
    Q_OBJECT

public:
    // Opens the dialog the way the main window opens its secondary windows and returns at once: the
    // main window hides and shows again when the dialog is closed; the dialog deletes itself.
    static StatisticsDialog* ShowStatistics(QWidget* mainWindow);

    // Builds the controls and fills them (the Load event): the history files, all ticked, and the
    // workbook, worksheet and fields of the combined data.
    explicit StatisticsDialog(QWidget* parent = nullptr);
    ~StatisticsDialog() override;

    void Command全选_Click(int index);
    void Command生成抽取统计_Click();
    void Command抽组合数据_数据来源_浏览_Click();
    // Runs the export; with a workbook that needs LibreOffice it ends later, when exportFinished() comes.
    void Command保存统计结果_Click();
    void Option导出选项_Click(int index);

    // The tally behind List统计结果, entry for entry.
    const QList<TallyEntry>& results() const { return m_results; }
    // False while an export runs.
    bool isExportIdle() const;

    QLabel* Label1 = nullptr;
    QListWidget* List备选文件 = nullptr;
    std::array<QPushButton*, 2> Command全选{};
    QPushButton* Command生成抽取统计 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List统计结果 = nullptr;
    QLabel* Label统计结果的条数 = nullptr;
    QTimer* Timer刷新统计条数 = nullptr;
    QGroupBox* Frame导出选项 = nullptr;
    std::array<QRadioButton*, 2> Option导出选项{};
    std::array<QWidget*, 2> Frame导出选项_sub{};
    QLabel* Label抽组合数据_数据来源文件标识 = nullptr;
    QLineEdit* Text抽组合数据_数据来源_Excel表 = nullptr;
    QPushButton* Command抽组合数据_数据来源_浏览 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Combo选择工作表 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text项目对应表 = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> Option数据表的写方式{}; // 0 累加, 1 覆盖
    QCheckBox* Check保存时加上序号 = nullptr;
    QPushButton* Command保存统计结果 = nullptr;
    QPushButton* Command退出 = nullptr;
    QStatusBar* StatusBar状态提示 = nullptr;
    std::array<QLabel*, 2> StatusPanel{};

signals:
    // An export ended (also when it stopped early or failed).
    void exportFinished();

private:
    using WorkbookHandler = std::function<void(std::optional<XlsxWorkbook> workbook, const QString& error)>;
    using SaveHandler = std::function<void(bool ok, const QString& error)>;

    void buildControls();
    void Form_Load();
    void setStatus(const QString& phase, const QString& detail);
    void showResults();
    void showResultCount();
    void exportToText();
    void exportToWorkbook();
    void writeCounts(XlsxWorkbook& workbook, const QString& path);
    void endExport();
    // Opens a workbook: at once for .xlsx, through LibreOffice (without blocking) for the others.
    void openWorkbook(const QString& path, WorkbookHandler done);
    // Lists the worksheets of the workbook at path in Combo选择工作表, choosing keepSheet when it has one of
    // that name and the first otherwise. loud: a workbook that cannot be read is also shown in a message box.
    void listWorksheets(const QString& path, const QString& keepSheet, bool loud);
    // Saves it back in its own format; a legacy file is copied to "<name>.bak" first.
    void saveWorkbook(XlsxWorkbook& workbook, const QString& path, SaveHandler done);

    QList<TallyEntry> m_results;
    bool m_exporting = false;
    QString m_listedWorkbook; // the workbook whose worksheets the sheet box offers
};
