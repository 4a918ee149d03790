// The draw history and the results log of the main window.
#include "app/ui/Form1.h"
#include "app/ui/LockControl.h"

#include "core/Dialogs.h"
#include "core/History.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "core/ui/PromptBox.h"
#include "core/ui/RecordQuestions.h"
#include "core/ui/WindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

void Form1::WriteHistoryFile()
{
    m_session->handOverRunRecords([](::RunRecords& records) { RecordQuestions::FlushHistory(records); });
}

void Form1::ClearHistory(bool ask)
{
    ClearResult cleared;
    m_session->handOverRunRecords(
        [ask, &cleared](::RunRecords& records) { cleared = RecordQuestions::ClearHistory(ask, records); });
    ShowPrompt(cleared.report());
}

void Form1::ListAdvancedRecords()
{
    Combo高级抽取记录文件->clear();
    Combo高级抽取记录文件->addItems(::ListAdvancedRecords());
    Combo高级抽取记录文件->setCurrentIndex(int(Combo高级抽取记录文件->count()) - 1);
}

void Form1::ViewHistory()
{
    MoveToLowerRightCorner();
    WriteHistoryFile();
    ShellOpenOrShowPath(HistoryFolder(), QStringLiteral("历史记录文件夹"));
}

void Form1::ViewAdvancedRecord()
{
    const QString entry = Combo高级抽取记录文件->currentText();
    if (!QFile::exists(AdvancedRecordPath(entry)))
        return;
    const QString copy = PrepareAdvancedRecordView(entry);
    if (copy.isEmpty())
        return;
    showMinimized();
    ShellOpenOrShowPath(copy, QStringLiteral("高级抽取记录"));
}

QString Form1::ResultsLogText() const
{
    QString text = m_shown->resultsLog();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void Form1::CopyResults()
{
    // The full-screen keys reach here past the locked buttons.
    if (m_lock->isLocked())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ResultsLogText());
}

void Form1::SaveResultsAs()
{
    if (m_lock->isLocked())
        return;
    const QString name = FileDialog::getSaveFileName(QStringLiteral("保存为一个文件"), ProgramFolder(),
                                                     QStringLiteral("文本文件 (*.txt);;所有文件 (*)"));
    if (name.isEmpty())
        return;
    if (QString error; !WriteTXTFile(ResultsLogText(), name, &error))
        MessageBox::show(error, MsgIcon::Error);
}

void Form1::ClearScreen()
{
    ClearHistory(false);
    m_shown->setResultsLog(QString());
}
