#pragma once

#include "output/PrintSettings.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class LibreOfficeJob;
class XlsxWorkbook;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTextEdit;

// The print dialog "导出/打印抽取结果": turns draw records (the batch results, a history file or any text
// file) into a word-processor document, saves it as the temporary print document in the program folder
// and, on request, prints it on the chosen printer (the system's default one first). Printing runs in the
// background; the dialog stays usable and reports success only once the job is in the printer's queue.
// Its settings are kept in PrintSet.dat. Controls are public for the main window and the tests; the
// object name is the form's name, "Form打印抽取结果".
class PrintResultsDialog : public QDialog
{
    Q_OBJECT

public:
    // What the dialog needs from the rest of the program.
    struct Services
    {
        // The main window's batch results (source 0).
        std::function<QString()> batchResults;
        // Opens a file with the desktop's program for it, without waiting; false when nothing could.
        std::function<bool(const QString&)> openFile;
    };

    // Opens the dialog the way the main window opens its secondary windows and returns at once: the main
    // window hides, the dialog shows with the source chosen (0 batch results, 1 history files, 2 another
    // file); when it closes the main window shows again and the dialog deletes itself.
    static PrintResultsDialog* ShowPrintDialog(QWidget* mainWindow, int source, Services services);

    explicit PrintResultsDialog(int source, Services services, QWidget* parent = nullptr);
    ~PrintResultsDialog() override;

    // Events of the controls.
    void Option内容选择_Click(int index);
    void Combo选择历史记录文件_Click();
    void Command浏览外部文件_Click();
    void Option输出选项_Click(int index);
    void Command预览并打印_Click();
    void Commandtest_Click();
    void Command编辑打印模板_Click();
    void Command退出_Click();

    // The settings as the controls hold them, and put into them.
    PrintSettings SettingsFromControls() const;
    void ApplySettings(const PrintSettings& settings);

    // The workbook link: the file named in Text数据库文件路径 is read (a legacy .xls through LibreOffice, in the
    // background), its worksheets listed and the chosen one's header row offered as fields. Only the current
    // workbook is kept open; workbook() is null while none is.
    void Text数据库文件路径_Change();
    void Combo选择工作表_Click();
    XlsxWorkbook* workbook() const { return m_workbook.get(); }

    // The printer a print goes to: the chosen entry of Combo打印机 ("" when there is none).
    QString chosenPrinter() const;
    // True while a print or conversion job runs.
    bool jobRunning() const { return !m_job.isNull(); }

    // 1. source
    QGroupBox* Frame打印内容选择 = nullptr;
    std::array<QRadioButton*, 3> Option内容选择{};
    QGroupBox* Frame历史记录文件 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* Combo选择历史记录文件 = nullptr;
    QPushButton* Command浏览外部文件 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QTextEdit* RichTextBox打印内容显示 = nullptr;
    // 2. output
    QGroupBox* Frame输出选项 = nullptr;
    std::array<QRadioButton*, 2> Option输出选项{};
    // 2.1 the workbook link (its lookup is done by the template document's builder)
    QGroupBox* Frame链接输出Excel工作表中的资料 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* Text数据库文件路径 = nullptr;
    QPushButton* Command浏览数据库文件 = nullptr;
    QComboBox* Combo选择工作表 = nullptr;
    QPushButton* Command对工作表的说明 = nullptr;
    std::array<QRadioButton*, 2> Option抽取结果匹配的项目数{};
    QComboBox* Combo抽取结果匹配数据库字段 = nullptr;
    QLineEdit* Text项目对应表 = nullptr;
    QPushButton* Command对链接的说明 = nullptr;
    QLabel* Label12 = nullptr;
    QListWidget* List候选项目 = nullptr;
    QListWidget* List已选项目 = nullptr;
    QPushButton* Command候选变已选 = nullptr;
    QPushButton* Command已选变候选 = nullptr;
    QPushButton* Command顺序向上 = nullptr;
    QPushButton* Command顺序向下 = nullptr;
    std::array<QCheckBox*, 2> Check保留项目{};
    QCheckBox* Check表格第一行加灰色底 = nullptr;
    // buttons and printers
    QPushButton* Command编辑打印模板 = nullptr;
    // Which template file the template output reads.
    QLabel* Label打印模板文件 = nullptr;
    void showTemplateFile();
    QLabel* Label可用打印机 = nullptr;
    QComboBox* Combo打印机 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command预览并打印 = nullptr;
    QPushButton* Commandtest = nullptr;
    QPushButton* Command退出 = nullptr;
    QStatusBar* StatusBar状态提示 = nullptr;
    std::array<QLabel*, 2> StatusPanel{};

    void setStatus(const QString& phase, const QString& detail);

    // Every way out (返回, the close box, Escape) ends here: a running job is cancelled and PrintSet.dat
    // written.
    void done(int result) override;

private:
    void buildControls();
    void listHistoryFiles();
    void listPrinters();
    void loadRecordFile(const QString& path);
    void recordTextChanged();
    // Widens the window, as far as its screen allows, until the longest record line shows whole.
    void fitRecordWidth();
    int m_recordMinimumWidth = 0;
    bool checksPass();
    // Builds and saves the temporary print document, then runs saved. The linked output first makes sure
    // of its template, which may mean converting a legacy PrintMB.doc in the background; a document that
    // was not saved is reported and saved does not run.
    void buildDocument(std::function<void()> saved);
    bool buildSimpleDocument(QString* error);
    bool buildLinkedDocument(const QString& templateDocx);
    void askAndPrint();
    void offerToOpen();
    void printDocument(const QString& path);

    void workbookOpened(const QString& path, const QString& readablePath);
    void reconcileFieldLists();

    Services m_services;
    std::unique_ptr<XlsxWorkbook> m_workbook;
    QStringList m_headers;      // the field names of the chosen worksheet
    PrintSettings m_remembered; // PrintSet.dat as read at opening
    bool m_settingsRead = false;
    QString m_externalFile;
    QPointer<LibreOfficeJob> m_job;
    bool m_unloaded = false;
};
