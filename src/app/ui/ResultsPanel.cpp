// The draw history and the results log of the main window.
#include "app/ui/ResultsPanel.h"

#include "app/ui/Named.h"
#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "core/History.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "core/ui/PromptBox.h"
#include "core/ui/RecordQuestions.h"
#include "core/ui/WindowHelpers.h"
#include "display/DisplayModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>

// Stores the host callbacks, the session and the display model for later use; no widgets are made
// here, so buildRecordsRow must run before ListAdvancedRecords or ViewAdvancedRecord, and
// buildLogButtons before the log buttons exist.
ResultsPanel::ResultsPanel(Host host, DrawSession* session, DisplayModel* shown, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_session(session), m_shown(shown)
{
    setObjectName(QStringLiteral("ResultsPanel"));
}

QHBoxLayout* ResultsPanel::buildRecordsRow(QWidget* parent)
{
    auto* records = new QHBoxLayout;
    // The list is editable with NoInsert, so the user may type an entry that is never added to the
    // items; the placeholder edit text stays until ListAdvancedRecords fills the list.
    Combo高级抽取记录文件 = Named(new QComboBox(parent), QStringLiteral("Combo高级抽取记录文件"));
    Combo高级抽取记录文件->setEditable(true);
    Combo高级抽取记录文件->setInsertPolicy(QComboBox::NoInsert);
    Combo高级抽取记录文件->setEditText(QStringLiteral("文件列表"));
    Combo高级抽取记录文件->setMinimumContentsLength(6);
    // With a minimum of 6 characters and this policy, long file names do not widen the row, and
    // the stretch factor of 1 below lets the list take the spare width instead.
    Combo高级抽取记录文件->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Command查看高级抽取记录文件 =
        Named(new QPushButton(QStringLiteral("查看"), parent), QStringLiteral("Command查看高级抽取记录文件"));
    records->addWidget(Combo高级抽取记录文件, 1);
    records->addWidget(Command查看高级抽取记录文件);
    connect(Command查看高级抽取记录文件, &QPushButton::clicked, this, &ResultsPanel::ViewAdvancedRecord);
    return records;
}

void ResultsPanel::buildLogButtons(QGridLayout* grid, QWidget* parent, QPushButton* printButton)
{
    Command复制结果 = Named(new QPushButton(QStringLiteral("复制进剪贴板"), parent), QStringLiteral("Command复制结果"));
    Command另存 = Named(new QPushButton(QStringLiteral("保存为一个文件"), parent), QStringLiteral("Command另存"));
    Command请除抽取记录 = Named(new QPushButton(QStringLiteral("清屏"), parent), QStringLiteral("Command请除抽取记录"));
    // The counter moves only for buttons that exist, so a null print button leaves no gap: with
    // all four, copy sits at (0,0), save at (0,1), print at (1,0) and clear at (1,1); without
    // print, clear moves to (1,0).
    int at = 0;
    for (QPushButton* b : {Command复制结果, Command另存, printButton, Command请除抽取记录}) {
        if (b) {
            grid->addWidget(b, at / 2, at % 2);
            ++at;
        }
    }
    connect(Command复制结果, &QPushButton::clicked, this, &ResultsPanel::CopyResults);
    connect(Command另存, &QPushButton::clicked, this, &ResultsPanel::SaveResultsAs);
    connect(Command请除抽取记录, &QPushButton::clicked, this, &ResultsPanel::ClearScreen);
}

void ResultsPanel::WriteHistoryFile()
{
    // The run's records are reached only through the session's hand-over, and the flush happens
    // inside that callback.
    m_session->handOverRunRecords([](::RunRecords& records) { RecordQuestions::FlushHistory(records); });
}

void ResultsPanel::ClearHistory(bool ask)
{
    // Captured by reference so the result set inside the hand-over is still there for the prompt
    // afterwards.
    ClearResult cleared;
    m_session->handOverRunRecords(
        [ask, &cleared](::RunRecords& records) { cleared = RecordQuestions::ClearHistory(ask, records); });
    ShowPrompt(cleared.report());
}

void ResultsPanel::ClearAdvancedRecords()
{
    // Passing true makes it ask first; after a cancel the list is left as it was.
    const ClearResult cleared = RecordQuestions::ClearAdvancedRecords(true);
    if (!cleared.cancelled)
        ListAdvancedRecords(); // empty, or what could not be removed
    ShowPrompt(cleared.report());
}

void ResultsPanel::ListAdvancedRecords()
{
    Combo高级抽取记录文件->clear();
    Combo高级抽取记录文件->addItems(::ListAdvancedRecords());
    // Selects the newest entry, the last one; on an empty list the index is -1, so no item is
    // current.
    Combo高级抽取记录文件->setCurrentIndex(int(Combo高级抽取记录文件->count()) - 1);
}

void ResultsPanel::CheckRecordFolders()
{
    // The list is rebuilt only when the check reports true.
    if (RecordQuestions::CheckRecordFolders())
        ListAdvancedRecords();
}

void ResultsPanel::ViewHistory()
{
    if (m_host.moveToCorner)
        m_host.moveToCorner();
    // The history file is written before the folder opens, so the folder already holds this run's
    // records.
    WriteHistoryFile();
    ShellOpenOrShowPath(HistoryFolder(), QStringLiteral("历史记录文件夹"));
}

void ResultsPanel::ViewAdvancedRecord()
{
    const QString entry = Combo高级抽取记录文件->currentText();
    // The entry may be typed by hand, so a name with no file behind it does nothing.
    if (!QFile::exists(AdvancedRecordPath(entry)))
        return;
    const QString copy = PrepareAdvancedRecordView(entry);
    // An empty path means no viewing copy could be prepared.
    if (copy.isEmpty())
        return;
    // Minimized so the opened record is not hidden behind the main window.
    m_host.window->showMinimized();
    ShellOpenOrShowPath(copy, QStringLiteral("高级抽取记录"));
}

QString ResultsPanel::ResultsLogText() const
{
    QString text = m_shown->resultsLog();
    // A log of "a\nb" becomes "a\r\nb" for both the clipboard and the saved file.
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void ResultsPanel::CopyResults()
{
    // The full-screen keys reach here past the locked buttons.
    if (m_host.isLocked && m_host.isLocked())
        return;
    // Cleared first, so if setting the text fails the clipboard does not keep an older result.
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ResultsLogText());
}

void ResultsPanel::SaveResultsAs()
{
    if (m_host.isLocked && m_host.isLocked())
        return;
    const QString name = FileDialog::getSaveFileName(QStringLiteral("保存为一个文件"), ProgramFolder(),
                                                     QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    if (QString error; !WriteTXTFile(ResultsLogText(), name, &error))
        MessageBox::show(error, MsgIcon::Error);
}

void ResultsPanel::ClearScreen()
{
    // The history is cleared without asking, and then the shown log is emptied.
    ClearHistory(false);
    m_shown->setResultsLog(QString());
}
