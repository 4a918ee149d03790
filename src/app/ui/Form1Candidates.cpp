// The candidate list and the excluded numbers of the main window, and its side of the candidate panel.
#include "app/ui/Form1.h"
#include "app/ui/CombinedPanel.h"
#include "app/ui/CountdownLink.h"
#include "app/ui/PictureLoader.h"

#include "app/ui/CandidatePanel.h"

#include "core/Candidates.h"
#include "core/ui/Dialogs.h"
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
    // When refusedDuringBatch says no, nothing is touched: the buttons, the timers, the shown
    // result and the list all stay as they were.
    if (refusedDuringBatch())
        return;
    // A reset stops any draw first.
    Command开始->setEnabled(true);
    Command确定->setEnabled(false);
    TimerCreating->stop();
    // The session is stopped in the same step that disables Confirm and stops the flashing timer,
    // so no later tick or Confirm acts on a list that is about to be replaced.
    m_session->stop();

    showResultText(Label结果, QStringLiteral("----"));
    m_shown->showResult(DisplayModel::Rolling);
    m_pictures->clearPicture();

    // Minimum, maximum and step come from the first three number boxes through Val. Only number
    // mode uses them and the excluded text; the other modes build from their source text.
    QStringList items = buildCandidates(Val(TextSet[0]->text()), Val(TextSet[1]->text()), Val(TextSet[2]->text()),
                                        m_session->excludedNumbers());
    // Blocked entries are taken out only in the non-number modes, and only when the box is
    // checked. Number mode leaves numbers out through the excluded-numbers text passed above.
    if (DrawMode() != ModeNumbers && Check自动排除已抽2->isChecked())
        Candidates::removeBlocked(items, m_session->blockedText());
    // The list is replaced even when buildCandidates refused and returned nothing. The session is
    // then left with an empty list, which Start turns away with its own warning.
    m_session->resetCandidates(std::move(items));

    Timer播放抽取中声音->stop();
    m_countdown->stopAnswerTick();

    // The old picture list is always dropped. A new one is loaded only in text mode with a file
    // selected, and only if DoNotLoadPicList is clear; the group panel sets that flag while it
    // builds lists.
    m_pictures->ResetPictureList();
    if (DrawMode() == ModeText && Combo选择姓名文件->currentIndex() >= 0 && !m_pictures->DoNotLoadPicList)
        loadPictureList();

    Command开始->setFocus();
}

// The host callbacks let the panel reset the list, build candidates with this window's rules, and
// focus the excluded-numbers box. The panel also shares the window's session. What this returns is
// the hint label the panel builds for the parent.
QLabel* Form1::buildCandidatePanel(QWidget* parent)
{
    CandidatePanel::Host host;
    host.resetCandidateList = [this] { ResetCandidateList(); };
    host.buildCandidates = [this](double minimum, double maximum, double step, const QString& excluded) {
        return buildCandidates(minimum, maximum, step, excluded);
    };
    host.focusExcludedNumbers = [this] { TextSet[3]->setFocus(); };
    m_candidates = new CandidatePanel(m_session, std::move(host), this);
    return m_candidates->buildHint(parent);
}

CandidatePanel* Form1::candidates() const { return m_candidates; }

// In number mode the range is counted before it is built. An oversized range therefore gives a
// warning and an empty list without ever making the large list.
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
    // The name used in the warnings is the selected file's text. In combined mode, or when nothing
    // is selected, the mode's caption is used instead.
    const QString source = Combo选择姓名文件->currentIndex() >= 0 && mode != ModeCombined
                               ? Combo选择姓名文件->currentText()
                               : DrawSession::modeCaption(mode);
    if (items.size() > Candidates::MaxCandidates) {
        MessageBox::show(Candidates::tooManyItemsText(source, items.size()), MsgIcon::Warning);
        return {};
    }
    // cutLongItems shortens the items in place and returns their indices. The warning lists them,
    // but the shortened list is still used.
    if (const QList<qsizetype> cut = Candidates::cutLongItems(items); !cut.isEmpty())
        MessageBox::show(Candidates::itemsCutText(source, cut), MsgIcon::Warning);
    // The shuffle comes after every check, so the positions given in the warnings are the
    // positions in the file.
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
        // ReadListFile fills faultyLines with the line numbers it could not read cleanly. The text
        // that could be read is still returned and used.
        QList<int> faultyLines;
        QString text = ReadListFile(path, &faultyLines);
        // Said once for a file as it is, not at every rebuild of the list.
        static QString warnedFor;
        const QFileInfo file(path);
        // The key is path, size and modification time. Editing the file changes the size or the
        // time, so its faulty lines are reported again. Because the variable is static, one key is
        // shared by every Form1.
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
        // The suffix test ignores case, so "a.Docx" is accepted. The keys are joined with CRLF so
        // that nonEmptyLines splits them just as it splits a names file.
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

void Form1::TextSet_Change(int index)
{
    // Only the excluded-numbers box, index 3, writes into the session. Every index still refreshes
    // the clear button and the count label.
    if (index == 3)
        m_session->setExcludedNumbers(TextSet[3]->text());
    const QString& excluded = m_session->excludedNumbers();
    Command清除排除数字->setEnabled(!excluded.isEmpty());

    const double minimum = Val(TextSet[0]->text());
    const double maximum = Val(TextSet[1]->text());
    const double step = Val(TextSet[2]->text());
    // A step of 0 skips the label, which avoids dividing by zero and leaves the old text in place.
    // For min 1, max 10, step 2: floor(9 / 2) + 1 = 5 values (1, 3, 5, 7, 9). For min 10, max 1,
    // step -3: floor(3) + 1 = 4.
    if (step != 0) {
        const double total = std::floor((maximum - minimum) / step) + 1;
        Check自动排除->setText(QStringLiteral("自动排除 （") + QString::number(m_session->countExcluded()) + u'/' +
                               NumberToText(total) + QStringLiteral("）"));
    }
    storeIntoSelectedProject(index);
}

void Form1::showExcludedNumbers(const QString& text)
{
    // The box is written only when its text differs, so an unchanged value leaves the user's
    // cursor alone. A new value puts the cursor at its end.
    if (TextSet[3]->text() != text) {
        TextSet[3]->setText(text);
        TextSet[3]->setCursorPosition(int(text.size()));
    }
}
