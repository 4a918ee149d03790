#pragma once

#include "display/Countdown.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class AudioControl;
class CountdownDialog;
class DisplayModel;
class DrawSession;
class OptionsContext;
class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// The main window's two countdowns: the general countdown (menu_倒计时器, Image倒计时器, Ctrl+T, T in
// full screen) with its time dialog, counting down in the result labels through the display model, and
// the answer countdown of question mode, shown in Label答题剩余时间. Each keeps its own deadline on the
// steady clock; the ticks only show what the clock says and give the sound cues.
class CountdownLink : public QObject
{
public:
    // What the countdowns use of the main window.
    struct Context
    {
        QWidget* window = nullptr; // the time dialog sits above it
        OptionsContext* options = nullptr;
        DisplayModel* shown = nullptr;
        AudioControl* audio = nullptr;
        DrawSession* session = nullptr;
        std::function<bool()> exiting; // the exit sequence runs: nothing starts any more
    };

    CountdownLink(Context context, QObject* parent);

    // The controls, each built where the window places it: the menu item under "其他工具", the icon of
    // the icon row, and the seconds left with the start button of the answer panel (in one grid row).
    QAction* buildMenuItem(QMenu* menu);
    QLabel* buildIcon(QWidget* parent);
    void buildAnswerControls(QWidget* parent, QGridLayout* grid, int row, int column);

    // ---- the general countdown
    // Opens Form设置倒时时间 and, once it is accepted, counts its time down in the result labels. Does
    // nothing while the dialog is open.
    void menu_倒计时器_Click();
    bool CountdownDialogOpen() const;
    bool CountdownCancelled() const;
    // The open time dialog, or null.
    QWidget* CountdownTimeDialog() const;
    bool GeneralCountdownRunning() const;

    // ---- the answer countdown of question mode: counts AnswerTimeLimit down in Label答题剩余时间.
    void Command抽题倒计时开始_Click();
    int AnswerTimeLimit() const;
    // Sets the answer time of the current question, brought into 0..32767 seconds.
    void SetAnswerTimeLimit(int seconds);
    // What a confirmed question does with its answer time: sets AnswerTimeLimit, enables
    // Command抽题倒计时开始 for a start by hand (ChouTiShouDongStartTime), or, when the question is not
    // read aloud first (ReadafterChou_TiMu), starts the countdown a second later unless a draw comes first.
    void AnswerCountdownAfterConfirm(int seconds);
    // Stops the answer countdown (an answer submitted or published); the seconds shown stay.
    void StopAnswerCountdown();
    bool AnswerCountdownRunning() const;
    // The seconds left shown in Label答题剩余时间, as a number: -1 before a countdown of this question.
    int AnswerSecondsLeft() const;
    // The start button is enabled (a question with a time limit, started by hand, not yet running).
    bool canStartAnswerCountdown() const;
    // Disables the start button (the answer is published: no countdown any more).
    void disableAnswerStart();
    // A reset of the candidate list: the answer tick stops and the start button goes grey.
    void stopAnswerTick();
    // The question leaves the screen: no countdown, "-1" shown.
    void clearAnswerCountdown();

    static QString SecondToTimeStr(int Sec);
    // The ticks, callable directly by tests: each shows what the clock says and re-arms itself.
    void Timer专门的倒计时器_Timer();
    void Timer答题计时_Timer();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void startGeneralCountdown(qint32 seconds);
    void playCountdownCue(Countdown::Cue cue);
    void showAnswerSeconds(qint32 seconds);
    bool exiting() const { return m_context.exiting && m_context.exiting(); }

    Context m_context;
    QAction* menu_倒计时器 = nullptr;
    QLabel* Image倒计时器 = nullptr;
    QLabel* Label答题剩余时间 = nullptr;
    QPushButton* Command抽题倒计时开始 = nullptr;
    QTimer* Timer专门的倒计时器 = nullptr;
    QTimer* Timer答题计时 = nullptr;

    Countdown m_general;
    Countdown m_answer;
    QPointer<CountdownDialog> m_dialog;
    bool m_cancelled = false;
    qint32 m_answerLimit = 0;
    qint32 m_answerShown = -1; // the number in Label答题剩余时间
    // The automatic start of the answer countdown a second after a confirmed question, and the record
    // count it belongs to: a draw meanwhile cancels it.
    QTimer m_autoStart;
    qsizetype m_autoStartRecords = -1;
};
