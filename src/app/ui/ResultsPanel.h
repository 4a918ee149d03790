#pragma once

#include <QObject>

#include <functional>

class DisplayModel;
class DrawSession;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The draw history and the results log of the main window: the history files written from the run's
// records, the list of advanced records, and the copy, save-as and clear-screen commands of the log.
class ResultsPanel : public QObject
{
    Q_OBJECT
public:
    struct Host
    {
        QWidget* window = nullptr;           // the main window: the dialogs sit above it, viewing moves it
        std::function<void()> moveToCorner;  // the window to the lower right corner of its screen
        std::function<bool()> isLocked;      // the access lock is on: copy and save refuse
    };
    ResultsPanel(Host host, DrawSession* session, DisplayModel* shown, QObject* parent);

    // The list of advanced records with its view button, as one row of the advanced panel.
    QHBoxLayout* buildRecordsRow(QWidget* parent);
    // The log's buttons two by two: copy and save as, then the print button given and clear.
    void buildLogButtons(QGridLayout* grid, QWidget* parent, QPushButton* printButton);

    void ViewHistory();
    void ViewAdvancedRecord();
    void CopyResults();
    void SaveResultsAs();
    void ClearScreen();
    // The results log with CR LF line ends.
    QString ResultsLogText() const;

    // The run's records as a new history file; when it cannot be written the user may save them elsewhere.
    void WriteHistoryFile();
    // Deletes the history files and the run's unsaved records (asking first when ask is true).
    void ClearHistory(bool ask);
    // Deletes the advanced records after asking, and lists what is left.
    void ClearAdvancedRecords();
    void ListAdvancedRecords();
    // The start-up check of the record folders.
    void CheckRecordFolders();

private:
    Host m_host;
    DrawSession* m_session;
    DisplayModel* m_shown;
    QComboBox* Combo高级抽取记录文件 = nullptr;
    QPushButton* Command查看高级抽取记录文件 = nullptr;
    QPushButton* Command复制结果 = nullptr;
    QPushButton* Command另存 = nullptr;
    QPushButton* Command请除抽取记录 = nullptr;
};
