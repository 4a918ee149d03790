/*
 * Runs two countdowns for the main window: a general countdown whose time comes from a dialog and
 * is shown in the result labels, and an answer countdown for the current question, shown as a bare
 * number. A Countdown object holds each one's state, and a single-shot QTimer per countdown is
 * re-armed after every tick with that object's msToNextStep. The answer countdown starts either
 * from its button or automatically one second after a confirmed question, and a new draw from the
 * session cancels both the pending automatic start and the running answer countdown. Once the
 * exiting callback reports true, ticks and starts do nothing.
 */
#include "app/ui/CountdownLink.h"

#include "core/DrawSession.h"
#include "core/ui/WindowHelpers.h"
#include "display/AudioControl.h"
#include "display/DisplayModel.h"
#include "display/SoundFiles.h"
#include "display/ui/CountdownDialog.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// The announcement before the general countdown, and the first tick a second after its timer starts.
constexpr qint64 GeneralLeadInMs = 2000;
// The answer countdown's first tick comes a second after its start.
constexpr qint64 AnswerLeadInMs = 1000;

// The 1000 ms interval is only a default, because every start passes an explicit delay from the
// Countdown. Single-shot means at most one timeout is pending, and each tick re-arms the timer
// itself.
QTimer* tickTimer(const QString& name, QObject* parent)
{
    auto* t = new QTimer(parent);
    t->setObjectName(name);
    t->setInterval(1000);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

} // namespace

CountdownLink::CountdownLink(Context context, QObject* parent) : QObject(parent), m_context(std::move(context))
{
    Timer答题计时 = tickTimer(QStringLiteral("Timer答题计时"), this);
    Timer专门的倒计时器 = tickTimer(QStringLiteral("Timer专门的倒计时器"), this);
    connect(Timer专门的倒计时器, &QTimer::timeout, this, &CountdownLink::Timer专门的倒计时器_Timer);
    connect(Timer答题计时, &QTimer::timeout, this, &CountdownLink::Timer答题计时_Timer);

    m_autoStart.setSingleShot(true);
    m_autoStart.setInterval(std::chrono::seconds(1));
    // The automatic start fires only if no run record was added since AnswerCountdownAfterConfirm
    // noted the count, the draw has stopped, and the exit sequence is not running. For example, a
    // count of 5 at confirmation fails the check once a draw has added a sixth record.
    connect(&m_autoStart, &QTimer::timeout, this, [this] {
        DrawSession* s = m_context.session;
        if (s->runRecords().size() == m_autoStartRecords && s->drawStopped() && !exiting())
            Command抽题倒计时开始_Click();
    });
    // A new draw clears the question display, and with it the answer countdown.
    connect(m_context.session, &DrawSession::started, this, [this] {
        // m_answerShown goes back to -1, so AnswerSecondsLeft reports that there is no countdown
        // for the new draw.
        m_autoStart.stop();
        m_answer.stop();
        m_answerShown = -1;
    });
}

QAction* CountdownLink::buildMenuItem(QMenu* menu)
{
    menu_倒计时器 = menu->addAction(QStringLiteral("倒计时器"));
    menu_倒计时器->setObjectName(QStringLiteral("menu_倒计时器"));
    menu_倒计时器->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Repeating the enabled check keeps a trigger a no-op while startGeneralCountdown has the
    // action disabled.
    connect(menu_倒计时器, &QAction::triggered, this, [this] {
        if (menu_倒计时器->isEnabled())
            menu_倒计时器_Click();
    });
    return menu_倒计时器;
}

QLabel* CountdownLink::buildIcon(QWidget* parent)
{
    Image倒计时器 = new QLabel(QStringLiteral("计时"), parent);
    Image倒计时器->setObjectName(QStringLiteral("Image倒计时器"));
    Image倒计时器->setToolTip(QStringLiteral("倒计时器"));
    Image倒计时器->setCursor(Qt::PointingHandCursor);
    Image倒计时器->setMargin(2);
    // The filter sends clicks on the label to eventFilter, because a QLabel has no click signal.
    Image倒计时器->installEventFilter(this);
    return Image倒计时器;
}

void CountdownLink::buildAnswerControls(QWidget* parent, QGridLayout* grid, int row, int column)
{
    Label答题剩余时间 = new QLabel(QStringLiteral("-1"), parent);
    Label答题剩余时间->setObjectName(QStringLiteral("Label答题剩余时间"));
    grid->addWidget(Label答题剩余时间, row, column);
    Command抽题倒计时开始 = new QPushButton(QStringLiteral("开始计时"), parent);
    Command抽题倒计时开始->setObjectName(QStringLiteral("Command抽题倒计时开始"));
    Command抽题倒计时开始->setEnabled(false); // enabled by a question with an answer time
    grid->addWidget(Command抽题倒计时开始, row, column + 1);
    connect(Command抽题倒计时开始, &QPushButton::clicked, this, &CountdownLink::Command抽题倒计时开始_Click);
}

bool CountdownLink::eventFilter(QObject* watched, QEvent* event)
{
    // A release on the icon acts like the menu item when that item is enabled. The event is
    // consumed even when the item is disabled.
    if (watched == Image倒计时器 && event->type() == QEvent::MouseButtonRelease) {
        if (menu_倒计时器 && menu_倒计时器->isEnabled())
            menu_倒计时器_Click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString CountdownLink::SecondToTimeStr(int Sec)
{
    // The :: prefix reaches the free function, which this static member's name would otherwise
    // hide.
    return ::SecondToTimeStr(Sec);
}

// ---- the general countdown

bool CountdownLink::CountdownDialogOpen() const
{
    return !m_dialog.isNull();
}

bool CountdownLink::CountdownCancelled() const
{
    return m_cancelled;
}

QWidget* CountdownLink::CountdownTimeDialog() const
{
    return m_dialog.data();
}

bool CountdownLink::GeneralCountdownRunning() const
{
    return m_general.isRunning();
}

void CountdownLink::menu_倒计时器_Click()
{
    // One dialog at a time: T or Ctrl+T while it is open changes nothing.
    if (CountdownDialogOpen() || exiting())
        return;
    // The reset makes CountdownCancelled describe only the dialog opened now.
    m_cancelled = false;
    // The dialog opens with the last accepted time, because accepting a time overwrites this value
    // for the rest of the run.
    auto* dialog = new CountdownDialog(m_context.options->values().MaxTime_PublicDaoJiShi_Second, m_context.window);
    m_dialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The dialog deletes itself later; it counts as closed from here on.
        m_dialog = nullptr;
        m_cancelled = dialog->cancelled();
        if (m_cancelled || exiting())
            return;
        // The time stays in force until the program ends; the options keep the saved default.
        m_context.options->values().MaxTime_PublicDaoJiShi_Second = dialog->seconds();
        startGeneralCountdown(dialog->seconds());
    });
    // show() is non-modal, so the main window keeps working, and the CountdownDialogOpen guard is
    // what prevents a second dialog.
    dialog->show();
    SetWindowTopmost(dialog, false);
    dialog->Command确定->setFocus();
}

// The display switches to Rolling and shows the full time before the first tick. The 2000 ms
// lead-in covers the announcement sound, and the menu item stays disabled until the countdown
// ends.
void CountdownLink::startGeneralCountdown(qint32 seconds)
{
    m_context.shown->showResult(DisplayModel::Rolling);
    m_context.shown->setResultTexts(::SecondToTimeStr(seconds));
    m_context.audio->PlaySound(SoundFile::Countdown);
    m_general.start(seconds, GeneralLeadInMs);
    if (menu_倒计时器)
        menu_倒计时器->setEnabled(false);
    Timer专门的倒计时器->start(int(m_general.msToNextStep()));
}

// Maps each cue to its sound. None plays nothing.
void CountdownLink::playCountdownCue(Countdown::Cue cue)
{
    switch (cue) {
    case Countdown::Cue::Warning:
        m_context.audio->PlaySound(SoundFile::Warning);
        break;
    case Countdown::Cue::TimeUp:
        m_context.audio->PlaySound(SoundFile::TimeUp);
        break;
    case Countdown::Cue::TimeOver:
        m_context.audio->PlaySound(SoundFile::TimeOver);
        break;
    case Countdown::Cue::None:
        break;
    }
}

void CountdownLink::Timer专门的倒计时器_Timer()
{
    if (exiting())
        return;
    // When advance yields a step, its cue plays and the labels show the remaining time, or 时间到！
    // once less than one second remains. A tick without a step changes nothing shown.
    if (const std::optional<Countdown::Step> step = m_general.advance()) {
        playCountdownCue(step->cue);
        const QString text = step->remaining < 1 ? QStringLiteral("时间到！") : ::SecondToTimeStr(step->remaining);
        m_context.shown->setResultTexts(text);
    }
    // The timer re-arms only while the countdown runs. At the end, the menu item is enabled again
    // so that a new countdown can start.
    if (m_general.isRunning()) {
        Timer专门的倒计时器->start(int(m_general.msToNextStep()));
    } else {
        Timer专门的倒计时器->stop();
        if (menu_倒计时器)
            menu_倒计时器->setEnabled(true);
    }
}

// ---- the answer countdown

int CountdownLink::AnswerTimeLimit() const
{
    return m_answerLimit;
}

void CountdownLink::SetAnswerTimeLimit(int seconds)
{
    m_answerLimit = ClampAnswerSeconds(seconds);
}

void CountdownLink::AnswerCountdownAfterConfirm(int seconds)
{
    SetAnswerTimeLimit(seconds);
    const GeneralOptions& o = m_context.options->values();
    // A limit of 0 means an untimed question: the button stays disabled and nothing is scheduled.
    const bool timed = AnswerTimeLimit() > 0;
    Command抽题倒计时开始->setEnabled(timed && o.ChouTiShouDongStartTime);
    // An automatic start needs both a start by hand and a read-aloud question to be off. With only
    // ReadafterChou_TiMu set, nothing starts here.
    if (timed && !o.ChouTiShouDongStartTime && !o.ReadafterChou_TiMu) {
        // The run-record count is saved so that a draw within the next second cancels the
        // automatic start.
        m_autoStartRecords = m_context.session->runRecords().size();
        m_autoStart.start();
    }
}

void CountdownLink::Command抽题倒计时开始_Click()
{
    // Stopping the pending automatic start keeps a click during that second from starting the
    // countdown twice.
    m_autoStart.stop();
    m_context.audio->PlaySound(SoundFile::AnswerCountdown);
    m_answer.start(AnswerTimeLimit(), AnswerLeadInMs);
    // The full limit appears at once, before the first tick, which follows the 1000 ms lead-in.
    showAnswerSeconds(m_answer.remainingNow());
    Command抽题倒计时开始->setEnabled(false);
    Timer答题计时->start(int(m_answer.msToNextStep()));
}

void CountdownLink::showAnswerSeconds(qint32 seconds)
{
    // Keeping this copy in step with the label lets AnswerSecondsLeft return the number without
    // parsing the label text.
    m_answerShown = seconds;
    Label答题剩余时间->setText(QString::number(seconds));
}

void CountdownLink::Timer答题计时_Timer()
{
    if (exiting())
        return;
    if (const std::optional<Countdown::Step> step = m_answer.advance()) {
        playCountdownCue(step->cue);
        // Unlike the general countdown, the remaining seconds are shown as a plain number with no
        // time-up text.
        showAnswerSeconds(step->remaining);
    }
    if (m_answer.isRunning()) {
        Timer答题计时->start(int(m_answer.msToNextStep()));
    } else {
        Timer答题计时->stop();
        // The button stays disabled after the end, so each question's countdown runs once unless
        // AnswerCountdownAfterConfirm enables it again.
        Command抽题倒计时开始->setEnabled(false);
    }
}

void CountdownLink::StopAnswerCountdown()
{
    m_autoStart.stop();
    // The label, m_answerShown and the button state are left as they are.
    m_answer.stop();
    Timer答题计时->stop();
}

bool CountdownLink::AnswerCountdownRunning() const
{
    // Both conditions must hold: the Countdown is running and a tick is pending.
    return Timer答题计时->isActive() && m_answer.isRunning();
}

int CountdownLink::AnswerSecondsLeft() const
{
    return m_answerShown;
}

bool CountdownLink::canStartAnswerCountdown() const
{
    return Command抽题倒计时开始->isEnabled();
}

void CountdownLink::disableAnswerStart()
{
    Command抽题倒计时开始->setEnabled(false);
}

void CountdownLink::stopAnswerTick()
{
    Timer答题计时->stop();
    Command抽题倒计时开始->setEnabled(false);
}

void CountdownLink::clearAnswerCountdown()
{
    // The label returns to -1, but m_answerShown keeps its last value.
    Label答题剩余时间->setText(QStringLiteral("-1"));
    stopAnswerTick();
}
