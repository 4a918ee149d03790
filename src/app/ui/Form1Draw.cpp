// The draw cycle of the main window: Start, the flashing tick, Confirm, Undo.
#include "app/ui/Form1.h"
#include "app/ui/QuestionDesk.h"
#include "app/ui/LockControl.h"

#include "core/Clock.h"
#include "core/DrawRecords.h"
#include "core/ui/Dialogs.h"
#include "settings/GeneralOptions.h"
#include "settings/HideChars.h"
#include "core/PathHelpers.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"
#include "display/DisplayModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

void Form1::Command开始_Click()
{
    // A refused call, like an empty list, returns before anything is enabled or started.
    if (refusedDuringBatch())
        return;
    // Focus is read before Confirm takes it below. The auto-confirm countdown then starts only
    // when Start itself had focus, not when Start was called some other way, for example by
    // InstantDraw.
    QWidget* focusBefore = QApplication::focusWidget();
    if (CandidateList()->count() == 0) {
        MessageBox::show(QStringLiteral("候选列表现在是空的！请先选定一个项目？作好相关设置？或重置候选列表？清除已抽名单？"),
                         MsgIcon::Warning);
        return;
    }
    // The verifiable round is prepared while the list is still fixed, before the session starts
    // flashing.
    prepareVerifiableRound();
    if (!m_batch->batchRunning())
        Option禁止范围[1]->setChecked(true);

    Command开始->setEnabled(false);
    m_session->start();
    TimerCreating->start();
    Command确定->setEnabled(true);
    Command确定->setFocus();

    m_shown->showResult(DisplayModel::Rolling);

    // The working sound starts on the next turn of the event loop and then loops.
    Timer播放抽取中声音->setInterval(1);
    Timer播放抽取中声音->start();

    clearQuestionDisplay();

    const GeneralOptions& o = opts();
    if (focusBefore == Command开始 && o.AutoClickOKAfterStart)
        startConfirmCountdown(o.AutoClickOKAfterStart_Time, Label单步自动按确定的剩余时间);
}

void Form1::startConfirmCountdown(int seconds, QLabel* label)
{
    // Any countdown already running is stopped first, so only one is ever pending. A value of zero
    // or less confirms at once, unless the draw has already stopped.
    stopConfirmCountdown();
    if (seconds <= 0) {
        if (!DrawStopped())
            Command确定_Click();
        return;
    }
    m_countdownLabel = label;
    m_countdownLeft = seconds;
    label->setText(QString::number(seconds));
    m_confirmCountdown->start();
}

void Form1::confirmCountdownStep()
{
    // A stop (Confirm, a reset, the exit) ends the countdown; it never confirms a second time.
    if (DrawStopped()) {
        stopConfirmCountdown();
        return;
    }
    // With 3 seconds the label goes 3, 2, 1, 0, and Confirm is pressed on the step that reaches 0.
    // That is the third step after the start.
    --m_countdownLeft;
    if (m_countdownLabel)
        m_countdownLabel->setText(QString::number(m_countdownLeft));
    if (m_countdownLeft > 0)
        return;
    stopConfirmCountdown();
    Command确定_Click();
}

void Form1::stopConfirmCountdown()
{
    m_confirmCountdown->stop();
    // Only the single-step label is cleared. The batch label given by InstantDraw keeps its last
    // number.
    if (m_countdownLabel == Label单步自动按确定的剩余时间)
        m_countdownLabel->clear();
    m_countdownLabel = nullptr;
    m_countdownLeft = 0;
}

void Form1::clearQuestionDisplay()
{
    m_questions->clearQuestion();
}

void Form1::TimerCreating_Timer()
{
    const std::optional<QString> pick = m_session->tick();
    if (!pick)
        return;
    const GeneralOptions& o = opts();
    // The masked text is only displayed. The comparison is made against what is on screen, so an
    // unchanged display does not reload the picture. The picture is still looked up with the real
    // pick.
    const QString shown = o.RandomFlashing ? HideChars(*pick, o) : *pick;
    if (m_shown->resultText(DisplayModel::Rolling) != shown) {
        showResultText(Label结果, shown);
        showPictureFor(*pick);
    }
}

QString Form1::PickRandomCandidate(bool* refused)
{
    // A null refused is allowed. When there is no pick, refused is set to true and an empty string
    // is returned.
    const std::optional<QString> pick = m_session->pick();
    if (refused)
        *refused = !pick;
    return pick.value_or(QString());
}

void Form1::Command确定_Click()
{
    if (refusedDuringBatch())
        return;
    // Confirm is disabled and the flashing timer stopped before the result is settled, so no tick
    // can overwrite the label after it.
    Command确定->setEnabled(false);
    TimerCreating->stop();

    // With verifiable draws the round decides the result, not the moment of this click.
    const QString result = m_session->settlePick();
    m_shown->setResultTexts(result);
    m_shown->showResult(DisplayModel::Confirmed);

    const int mode = DrawMode();
    const DrawResult record = m_session->confirm(Clock::now(), pictureFor(result));

    Timer播放抽取中声音->stop();
    stopSound(QStringLiteral("Working.wav"));
    const GeneralOptions& o = opts();
    // The OK sound plays only when sound is on and the result will not be read aloud. Which spoken
    // option counts depends on whether this is question mode.
    const bool spoken = mode == ModeQuestions ? o.ReadafterChou_TiMu : o.ReadafterChou_NotTiMu;
    if (!soundMuted() && !spoken)
        playSound(QStringLiteral("OK.wav"));

    if (mode == ModeQuestions)
        showDrawnQuestion(result);

    // While locked, Start stays disabled and does not get focus. As a result the check below fails
    // and no results line is added.
    if (!m_lock->isLocked()) {
        Command开始->setEnabled(true);
        Command开始->setFocus();
    }

    if (Command开始->hasFocus() && m_shown->advancedOpen())
        m_shown->appendResultsLine(DrawRecords::resultsLine(record));

    if (mode != ModeQuestions && o.ReadafterChou_NotTiMu)
        speakResult(result);

    // Combined-data actions run only for single draws, never for a record made inside a batch.
    if (mode == ModeCombined && m_combined->actionAfterDraw() && !record.InBatch)
        runCombinedDataAction(result);
}

void Form1::menu_撤消_Click()
{
    // The full-screen key reaches here past the locked menu item.
    if (refusedDuringBatch() || m_lock->isLocked())
        return;
    switch (m_session->undoCheck()) {
    case DrawSession::UndoCheck::NothingToUndo:
        MessageBox::show(QStringLiteral("本次抽取还没有记录可以被撤消。"), MsgIcon::Error);
        return;
    // A record from another source is rejected silently, with no message.
    case DrawSession::UndoCheck::OtherSource:
        return;
    case DrawSession::UndoCheck::Possible:
        break;
    }
    const DrawResult& last = RunRecords().last();
    const QString question = QStringLiteral("真的要撤消") + DrawRecords::dateTimeText(last.DrawnAt) +
                             QStringLiteral("抽取的 ") + last.Item + QStringLiteral(" 吗？");
    // Cancel is the default answer, so pressing Enter does not undo.
    if (MessageBox::show(question, MsgIcon::Warning, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
        return;
    m_session->undo();
}

QString Form1::InstantDraw(int seconds)
{
    // With a delay, this returns an empty string at once. The caller gets the result later,
    // through the session's confirmed signal.
    if (seconds != 0) {
        // Flashes for the given seconds, then confirms; the result arrives with the session's confirmed signal.
        Command开始_Click();
        if (!DrawStopped())
            startConfirmCountdown(seconds, Label批量本此剩余时间);
        return {};
    }
    // With zero seconds the draw runs synchronously: pick, settle, Confirm, and the confirmed text
    // is returned. If pick gives nothing, no flashing pick is set, but settlePick and Confirm
    // still run.
    prepareVerifiableRound();
    m_session->setStopped(false);
    if (const std::optional<QString> pick = m_session->pick())
        m_session->setFlashingPick(*pick);
    m_session->settlePick();
    m_shown->setResultTexts(FlashingPick());
    Command确定_Click();
    return m_shown->resultText(DisplayModel::Confirmed);
}

void Form1::Timer闪_Timer()
{
    m_shown->setBlinkOn(!m_shown->blinkOn());
}
