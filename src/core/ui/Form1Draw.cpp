// The draw cycle of the main window: Start, the flashing tick, Confirm, Undo.
#include "core/ui/Form1.h"

#include "core/Clock.h"
#include "core/DrawRecords.h"
#include "core/Dialogs.h"
#include "settings/GeneralOptions.h"
#include "settings/HideChars.h"
#include "core/PathHelpers.h"
#include "core/RandomSource.h"
#include "core/SharedState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

void Form1::Command开始_Click()
{
    // Focus is captured before Command确定 takes it below. The auto-confirm runs only when Command开始
    // itself had focus.
    QWidget* focusBefore = QApplication::focusWidget();
    if (CandidateList->count() == 0) {
        MessageBox::show(QStringLiteral("候选列表现在是空的！请先选定一个项目？作好相关设置？或重置候选列表？清除已抽名单？"),
                         MsgIcon::Warning);
        return;
    }
    if (Command开始批量抽取->isEnabled())
        Option禁止范围[1]->setChecked(true);

    Command开始->setEnabled(false);
    TimerCreating->start();
    Command确定->setEnabled(true);
    Command确定->setFocus();
    // Clearing the flag lets TimerCreating ticks start picking.
    DrawStopped = false;

    Label结果2->hide();
    Label结果->show();

    // The working sound starts on the next turn of the event loop and then loops.
    Timer播放抽取中声音->setInterval(1);
    Timer播放抽取中声音->start();

    clearQuestionDisplay();

    const GeneralOptions& o = opts();
    if (focusBefore == Command开始 && o.AutoClickOKAfterStart) {
        const int n = o.AutoClickOKAfterStart_Time;
        Label单步自动按确定的剩余时间->setText(QString::number(n));
        // Delay keeps the event loop running, so Confirm, a reset or the timers can act between
        // seconds; the flag is checked each second. With n = 3 the label shows 3, 2, 1, 0.
        for (int i = 1; i <= n; ++i) {
            if (DrawStopped) {
                Label单步自动按确定的剩余时间->clear();
                return;
            }
            Delay(1);
            Label单步自动按确定的剩余时间->setText(QString::number(n - i));
        }
        Label单步自动按确定的剩余时间->clear();
        // A stop during the last second (Confirm, reset, exit) ends the countdown without a second Confirm.
        if (DrawStopped)
            return;
        Command确定_Click();
    }
}

// Puts every question field back to "待定", hides the answer parts and stops the answer countdown,
// as ResetCandidateList does.
void Form1::clearQuestionDisplay()
{
    for (QLineEdit* t : Text题目信息)
        t->setText(QStringLiteral("待定"));
    for (QTextEdit* r : RichTextBox题目信息)
        r->clear();
    RichTextBox题目信息[2]->hide();
    Frame正确答案及解析->hide();
    Label答题剩余时间->setText(QStringLiteral("-1"));
    Timer答题计时->stop();
    Command抽题倒计时开始->setEnabled(false);
    Module公共变量::CountdownRunning = false;
}

// A refused pick (stopped or empty list) leaves the display as it was. With RandomFlashing the
// label shows HideChars' version, while FlashingPick keeps the real pick that Confirm records.
void Form1::TimerCreating_Timer()
{
    bool refused = false;
    const QString pick = PickRandomCandidate(&refused);
    if (refused)
        return;
    FlashingPick = pick;
    const GeneralOptions& o = opts();
    const QString shown = o.RandomFlashing ? HideChars(FlashingPick, o) : FlashingPick;
    // The label and picture are redrawn only when the shown text changes, so a repeated pick
    // reloads nothing.
    if (Label结果->text() != shown) {
        Label结果->setText(shown);
        showPictureFor(FlashingPick);
    }
}

QString Form1::PickRandomCandidate(bool* refused)
{
    // refused may be null; it is written only when given.
    if (refused)
        *refused = false;
    const int n = CandidateList->count();
    if (DrawStopped || n == 0) {
        if (refused)
            *refused = true;
        return {};
    }
    // Every candidate has the same chance.
    return CandidateList->at(int(RandomSource::index(n)));
}

QString Form1::currentSourceName() const
{
    // Names the source stored with each record and compared by Undo: the project in numbers mode,
    // the name file otherwise.
    return DrawMode() == ModeNumbers ? Combo项目->currentText() : Combo选择姓名文件->currentText();
}

void Form1::Command确定_Click()
{
    // The flags stop first so no later tick can overwrite FlashingPick. The result is
    // FlashingPick, not the label's possibly hidden text.
    Command确定->setEnabled(false);
    TimerCreating->stop();
    DrawStopped = true;

    const QString result = FlashingPick;
    Label结果->setText(result);
    Label结果2->setText(result);
    Label结果2->show();
    Label结果->hide();

    const int mode = DrawMode();
    if (Check自动排除->isChecked() && mode == ModeNumbers) {
        const QString old = TextSet[3]->text();
        // Example: "3 7" with result 5 becomes "3 7 5". The cursor goes to the end so the newest
        // number is visible.
        TextSet[3]->setText(old.isEmpty() ? result : old + u' ' + result);
        TextSet[3]->setCursorPosition(int(TextSet[3]->text().size()));
    }
    if (Check自动排除已抽2->isChecked() || (Check自动排除->isChecked() && mode == ModeNumbers))
        CandidateList->removeFirst(result);

    // The record number is the count after this record, 1-based: the third draw of the run gets 3.
    DrawResult record = DrawRecords::make(qint32(RunRecords.size() + 1), Clock::now(), ModeButtonCaption(mode),
                                          currentSourceName(), result);
    record.Picture = pictureFor(result);
    RunRecords.append(record);

    Timer播放抽取中声音->stop();
    stopSound(QStringLiteral("Working.wav"));
    const GeneralOptions& o = opts();
    // Question mode checks ReadafterChou_TiMu, other modes ReadafterChou_NotTiMu. The OK sound
    // plays only when unmuted and the result is not spoken.
    const bool spoken = mode == ModeQuestions ? o.ReadafterChou_TiMu : o.ReadafterChou_NotTiMu;
    if (!soundMuted() && !spoken)
        playSound(QStringLiteral("OK.wav"));

    if (mode == ModeQuestions)
        showDrawnQuestion(Label结果->text());

    // Outside numbers mode, an auto-blocked result is added to the blocked list in red.
    if (mode != ModeNumbers && Check自动排除已抽2->isChecked())
        AppendBlocked(result, 0xFF0000);

    // While locked, Start stays disabled and does not take focus.
    if (!menu锁定->isChecked()) {
        Command开始->setEnabled(true);
        Command开始->setFocus();
    }

    if (Command开始->hasFocus() && Command显示批量抽取->property("Tag").toString() == u"1")
        Text高级结果->append(DrawRecords::resultsLine(record));

    if (mode != ModeQuestions && o.ReadafterChou_NotTiMu)
        speakResult(result);

    if (mode == ModeCombined && Check抽中后执行动作_组合数据->isChecked())
        runCombinedDataAction(result);
}

// Undoes only the last record, and only when its mode caption and source match the current ones; a
// mismatch returns silently. The blocked list and excluded numbers are left as they are.
void Form1::menu_撤消_Click()
{
    if (RunRecords.isEmpty()) {
        MessageBox::show(QStringLiteral("本次抽取还没有记录可以被撤消。"), MsgIcon::Error);
        return;
    }
    const DrawResult& last = RunRecords.last();
    if (!DrawRecords::sameSource(last, ModeButtonCaption(DrawMode()), currentSourceName()))
        return;
    const QString question = QStringLiteral("真的要撤消") + DrawRecords::dateTimeText(last.DrawnAt) +
                             QStringLiteral("抽取的 ") + last.Item + QStringLiteral(" 吗？");
    if (MessageBox::show(question, MsgIcon::Warning, MsgButtons::OkCancel, MsgAnswer::Cancel) != MsgAnswer::Ok)
        return;
    const QString item = TrimFixedText(last.Item);
    // The trimmed item is added back only when absent, so an undo never duplicates a candidate.
    if (CandidateList->indexOf(item) < 0)
        CandidateList->append(item);
    RunRecords.removeLast();
}

// A non-zero count runs a visible draw confirmed after the countdown; a negative count confirms
// right after Start. Zero confirms a pick at once. The result comes from Label结果2, which Confirm
// sets.
QString Form1::InstantDraw(int seconds)
{
    if (seconds != 0) {
        Command开始_Click();
        Label批量本此剩余时间->setText(QString::number(seconds));
        for (int i = 1; i <= seconds && !DrawStopped; ++i) {
            Delay(1);
            Label批量本此剩余时间->setText(QString::number(seconds - i));
        }
        // Confirmed already (by the user or a reset) during the countdown: do not record it twice.
        if (!DrawStopped)
            Command确定_Click();
    } else {
        // Cleared first, since PickRandomCandidate refuses while the draw is stopped.
        DrawStopped = false;
        bool refused = false;
        const QString pick = PickRandomCandidate(&refused);
        if (!refused)
            FlashingPick = pick;
        Label结果->setText(FlashingPick);
        Label结果2->setText(FlashingPick);
        Command确定_Click();
    }
    return Label结果2->text();
}

void Form1::Delay(int s)
{
    // Whole seconds of the wall clock, as the wait has always counted them: between s and s + 1 seconds.
    const QDateTime start = QDateTime::currentDateTime();
    const qint64 startSecond = start.toSecsSinceEpoch();
    // Example with s = 1: starting at 12.9 s gives startSecond 12, so the loop runs until second
    // 14 begins, about 1.1 s. Starting at 12.0 waits about 2 s.
    while (QDateTime::currentDateTime().toSecsSinceEpoch() <= startSecond + s) {
        QEventLoop loop;
        // Each pass runs a local event loop for 20 ms, so input and timers are handled during the
        // wait, re-entrantly.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void Form1::Timer闪_Timer()
{
    // Each tick alternates between ScrollColor and FlashColor. The palette is replaced only when
    // the colour actually differs.
    m_blinkState = !m_blinkState;
    const quint32 rgb = m_blinkState ? Module公共变量::ScrollColor : Module公共变量::FlashColor;
    QPalette p = Label结果2->palette();
    const QColor color{QRgb(rgb)};
    if (p.color(QPalette::WindowText) != color) {
        p.setColor(QPalette::WindowText, color);
        Label结果2->setPalette(p);
    }
}
