// The candidate list, the excluded numbers and the blocked list of the main window.
#include "app/ui/Form1.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/CountdownLink.h"

#include "core/Candidates.h"
#include "core/Dialogs.h"
#include "settings/GeneralOptions.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "app/ui/TextDocumentRuns.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

void Form1::ResetCandidateList()
{
    if (refusedDuringBatch())
        return;
    // A reset stops any draw first.
    Command开始->setEnabled(true);
    Command确定->setEnabled(false);
    TimerCreating->stop();
    m_session->stop();

    showResultText(Label结果, QStringLiteral("----"));
    m_shown->showResult(DisplayModel::Rolling);
    m_pictures->clearPicture();

    QStringList items = buildCandidates(Val(TextSet[0]->text()), Val(TextSet[1]->text()), Val(TextSet[2]->text()),
                                        m_session->excludedNumbers());
    if (DrawMode() != ModeNumbers && Check自动排除已抽2->isChecked())
        Candidates::removeBlocked(items, BlockedText());
    m_session->resetCandidates(std::move(items));

    Timer播放抽取中声音->stop();
    m_countdown->stopAnswerTick();

    m_pictures->ResetPictureList();
    if (DrawMode() == ModeText && Combo选择姓名文件->currentIndex() >= 0 && !m_pictures->DoNotLoadPicList)
        loadPictureList();

    Command开始->setFocus();
}

void Form1::FillCandidateList(double minimum, double maximum, double step, const QString& excluded)
{
    m_session->resetCandidates(buildCandidates(minimum, maximum, step, excluded));
}

QStringList Form1::buildCandidates(double minimum, double maximum, double step, const QString& excluded)
{
    const int mode = DrawMode();
    if (mode == ModeNumbers) {
        if (const qint64 count = Candidates::numberRangeCount(minimum, maximum, step);
            count > Candidates::MaxCandidates) {
            MessageBox::show(Candidates::tooManyNumbersText(minimum, maximum, step, count), MsgIcon::Warning);
            return {};
        }
        return Candidates::numberRange(minimum, maximum, step, excluded);
    }
    QStringList items = Candidates::nonEmptyLines(sourceTextForMode(mode));
    const QString source = Combo选择姓名文件->currentIndex() >= 0 && mode != ModeCombined
                               ? Combo选择姓名文件->currentText()
                               : DrawSession::modeCaption(mode);
    if (items.size() > Candidates::MaxCandidates) {
        MessageBox::show(Candidates::tooManyItemsText(source, items.size()), MsgIcon::Warning);
        return {};
    }
    if (const QList<qsizetype> cut = Candidates::cutLongItems(items); !cut.isEmpty())
        MessageBox::show(Candidates::itemsCutText(source, cut), MsgIcon::Warning);
    if (opts().RandomWaitingList)
        Candidates::shuffle(items);
    return items;
}

QString Form1::sourceTextForMode(int mode)
{
    switch (mode) {
    case ModeText: {
        if (Combo选择姓名文件->currentIndex() < 0)
            return {};
        const QString path = ProgramPath(DataFolder::Names) + Combo选择姓名文件->currentText();
        // Refused before it is read: a file of hundreds of megabytes would stall the window.
        if (const qint64 size = QFileInfo(path).size(); size > Candidates::MaxListFileBytes) {
            MessageBox::show(Candidates::fileTooBigText(path, size, Candidates::MaxListFileBytes), MsgIcon::Warning);
            return {};
        }
        QList<int> faultyLines;
        QString text = ReadListFile(path, &faultyLines);
        // Said once for a file as it is, not at every rebuild of the list.
        static QString warnedFor;
        const QFileInfo file(path);
        const QString state = path + u'|' + QString::number(file.size()) + u'|' +
                              QString::number(file.lastModified().toMSecsSinceEpoch());
        if (!faultyLines.isEmpty() && state != warnedFor) {
            warnedFor = state;
            MessageBox::show(FaultyLinesText(path, faultyLines), MsgIcon::Warning);
        }
        return text;
    }
    case ModeQuestions: {
        if (Combo选择姓名文件->currentIndex() < 0)
            return {};
        const QString name = Combo选择姓名文件->currentText();
        const QString ending = QFileInfo(name).suffix().toUpper();
        if (ending == u"DOC" || ending == u"DOCX" || ending == u"XLS" || ending == u"XLSX")
            return questionKeys(ProgramPath(DataFolder::Questions) + name).join(QStringLiteral("\r\n"));
        MessageBox::show(QStringLiteral("不支持的文件类型！ ") + name, MsgIcon::Error);
        return {};
    }
    case ModeCombined:
        return m_combined->rowsText();
    default:
        return {};
    }
}

void Form1::ShuffleCandidates()
{
    if (CandidateList()->count() == 0)
        return;
    QStringList items = CandidateList()->items();
    Candidates::shuffle(items);
    CandidateList()->setItems(std::move(items));
}

bool Form1::FoundANumInItems(double NumToBeFound, const QString& Str) const
{
    return Candidates::foundANumInItems(NumToBeFound, Str, m_session->stopFlag());
}

int Form1::CountBlocked() const { return m_session->countBlocked(); }

QString Form1::BlockedText() const { return m_session->blockedText(); }

void Form1::SetBlockedText(const QString& text) { m_session->setBlockedText(text); }

void Form1::AppendBlocked(const QString& line, int rgb)
{
    m_session->appendBlocked(line, rgb < 0 ? std::nullopt : std::optional<quint32>(quint32(rgb)));
}

void Form1::SetAsBlocked()
{
    const QModelIndex current = List抽我->currentIndex();
    if (current.isValid())
        m_session->blockCandidate(current.row());
}

void Form1::ClearBlockedList()
{
    // Who has been drawn is wiped only when the user says so.
    const int blocked = CountBlocked();
    if (blocked > 0 && MessageBox::show(QStringLiteral("确定要清除屏蔽名单中的全部%1个条目吗？").arg(blocked),
                                        MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
        return;
    m_session->setBlockedRuns({});
    if (MessageBox::show(QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"), MsgIcon::Question,
                         MsgButtons::OkCancel) == MsgAnswer::Ok) {
        Option列表显示[0]->setChecked(true);
        ResetCandidateList();
    }
}

void Form1::ClearExcludedNumbers()
{
    m_session->setExcludedNumbers({});
    if (MessageBox::show(QStringLiteral("清除了所有屏蔽的条目，现在重置候选列表吗？"), MsgIcon::Question,
                         MsgButtons::OkCancel) == MsgAnswer::Ok)
        ResetCandidateList();
    TextSet[3]->setFocus();
}

void Form1::ExportBlockedList()
{
    const QString name = FileDialog::getSaveFileName(QStringLiteral("导出屏蔽名单"), ProgramFolder(),
                                                     QStringLiteral("RTF文件 (*.rtf);;文本文件 (*.txt);;所有文件 (*)"));
    if (name.isEmpty())
        return;
    // Plain text only when ".TXT" first occurs as the name's ending.
    const QString upper = name.toUpper();
    if (upper.indexOf(QStringLiteral(".TXT")) == upper.size() - 4 && upper.size() >= 4) {
        if (QString error; !WriteTXTFile(BlockedText(), name, &error))
            MessageBox::show(error, MsgIcon::Error);
        return;
    }
    QString error;
    if (!Rtf::save(name, m_session->blockedRuns(), &error))
        MessageBox::show(error, MsgIcon::Error);
}

void Form1::ImportBlockedList()
{
    const QString name = FileDialog::getOpenFileName(QStringLiteral("导入屏蔽名单"), ProgramFolder(),
                                                     QStringLiteral("RTF文件 (*.rtf);;文本文件 (*.txt);;所有文件 (*)"));
    if (name.isEmpty())
        return;
    QString message;
    const std::optional<RtfRuns> runs = Rtf::loadForImport(name, &message);
    if (!runs) {
        // The list stays as it was.
        MessageBox::show(message, MsgIcon::Error);
        return;
    }
    m_session->setBlockedRuns(*runs);
}

void Form1::TextSet_Change(int index)
{
    if (index == 3)
        m_session->setExcludedNumbers(TextSet[3]->text());
    const QString& excluded = m_session->excludedNumbers();
    Command清除排除数字->setEnabled(!excluded.isEmpty());

    const double minimum = Val(TextSet[0]->text());
    const double maximum = Val(TextSet[1]->text());
    const double step = Val(TextSet[2]->text());
    if (step != 0) {
        const double total = std::floor((maximum - minimum) / step) + 1;
        Check自动排除->setText(QStringLiteral("自动排除 （") + QString::number(m_session->countExcluded()) + u'/' +
                               NumberToText(total) + QStringLiteral("）"));
    }
    storeIntoSelectedProject(index);
}

void Form1::RichTextBox屏蔽列表_Change()
{
    // The user typed in the box: the session takes the list as the box shows it.
    if (!m_updatingBlocked)
        m_session->setBlockedRuns(RunsFromDocument(RichTextBox屏蔽列表->document()));
}

void Form1::showBlockedList()
{
    if (RunsFromDocument(RichTextBox屏蔽列表->document()) == m_session->blockedRuns())
        return;
    m_updatingBlocked = true;
    SetDocumentRuns(RichTextBox屏蔽列表->document(), m_session->blockedRuns());
    // What the program writes into the box is never on the box's own undo stack.
    RichTextBox屏蔽列表->document()->clearUndoRedoStacks();
    m_updatingBlocked = false;
}

void Form1::showBlockedCounts()
{
    const int n = CountBlocked();
    Option列表显示[1]->setText(QStringLiteral("屏蔽") + QString::number(n) + QStringLiteral("个"));
    Check自动排除已抽2->setText(QStringLiteral("自动屏蔽已抽(") + QString::number(n) + u')');
    Command已抽姓名->setEnabled(n > 0);
    Command清除屏蔽列表2->setEnabled(n > 0);
    Timer检测候选及屏蔽个数_Timer();
}

void Form1::showExcludedNumbers(const QString& text)
{
    if (TextSet[3]->text() != text) {
        TextSet[3]->setText(text);
        TextSet[3]->setCursorPosition(int(text.size()));
    }
    Timer检测候选及屏蔽个数_Timer();
}

void Form1::showCandidateCounts()
{
    Timer候选个数_Timer();
    Timer检测候选及屏蔽个数_Timer();
}

void Form1::Timer候选个数_Timer()
{
    const QString text = u'(' + QString::number(CandidateList()->count()) + QStringLiteral("个)");
    Label1候选列表->setText(text);
    Label姓名候选个数->setText(text);
}

void Form1::Timer检测候选及屏蔽个数_Timer()
{
    Option列表显示[0]->setText(QStringLiteral("候选") + QString::number(CandidateList()->count()) +
                               QStringLiteral("个"));
    QString hint = Option列表显示[0]->text() + u' ';
    if (DrawMode() == ModeNumbers)
        hint += QStringLiteral("排除") + QString::number(m_session->countExcluded()) + QStringLiteral("个");
    else
        hint += Option列表显示[1]->text();
    Label候选屏蔽提示->setText(hint);
}
