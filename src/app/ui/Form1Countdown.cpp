// The main window's two countdowns: the general countdown (menu_倒计时器, Image倒计时器, Ctrl+T, T in
// full screen) with its time dialog, and the answer countdown of question mode. Each keeps its own
// deadline on the steady clock; the ticks only show what the clock says and give the sound cues.
#include "app/ui/Form1.h"

#include "core/SharedState.h"
#include "core/ui/WindowHelpers.h"
#include "display/AudioControl.h"
#include "display/Countdown.h"
#include "display/DisplayModel.h"
#include "display/SoundFiles.h"
#include "display/ui/CountdownDialog.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The announcement before the general countdown, and the first tick a second after its timer starts.
constexpr qint64 GeneralLeadInMs = 2000;
// The answer countdown's first tick comes a second after its start.
constexpr qint64 AnswerLeadInMs = 1000;

} // namespace

class Form1::CountdownLink : public QObject
{
public:
    explicit CountdownLink(Form1* form) : QObject(form), f(form)
    {
        autoStart.setSingleShot(true);
        autoStart.setInterval(std::chrono::seconds(1));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == f->Image倒计时器 && event->type() == QEvent::MouseButtonRelease) {
            if (f->menu_倒计时器->isEnabled())
                f->menu_倒计时器_Click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    Countdown general;
    Countdown answer;
    QPointer<CountdownDialog> dialog;
    bool cancelled = false;
    qint32 answerLimit = 0;
    qint32 answerShown = -1; // the number in Label答题剩余时间
    // The automatic start of the answer countdown a second after a confirmed question, and the record
    // count it belongs to: a draw meanwhile cancels it.
    QTimer autoStart;
    qsizetype autoStartRecords = -1;

private:
    Form1* f;
};

void Form1::connectCountdown()
{
    m_countdown = new CountdownLink(this);
    Timer专门的倒计时器->setSingleShot(true);
    Timer专门的倒计时器->setTimerType(Qt::PreciseTimer);
    Timer答题计时->setSingleShot(true);
    Timer答题计时->setTimerType(Qt::PreciseTimer);
    connect(Timer专门的倒计时器, &QTimer::timeout, this, &Form1::Timer专门的倒计时器_Timer);
    connect(Timer答题计时, &QTimer::timeout, this, &Form1::Timer答题计时_Timer);
    connect(menu_倒计时器, &QAction::triggered, this, [this] {
        if (menu_倒计时器->isEnabled())
            menu_倒计时器_Click();
    });
    Image倒计时器->installEventFilter(m_countdown);
    connect(Command抽题倒计时开始, &QPushButton::clicked, this, &Form1::Command抽题倒计时开始_Click);

    connect(&m_countdown->autoStart, &QTimer::timeout, this, [this] {
        if (RunRecords().size() == m_countdown->autoStartRecords && DrawStopped() && !m_exiting)
            Command抽题倒计时开始_Click();
    });
    // A new draw clears the question display, and with it the answer countdown.
    connect(m_session, &DrawSession::started, this, [this] {
        m_countdown->autoStart.stop();
        m_countdown->answer.stop();
        m_countdown->answerShown = -1;
    });
}

QString Form1::SecondToTimeStr(int Sec)
{
    return ::SecondToTimeStr(Sec);
}

// ---- the general countdown

bool Form1::CountdownDialogOpen() const
{
    return !m_countdown->dialog.isNull();
}

bool Form1::CountdownCancelled() const
{
    return m_countdown->cancelled;
}

QWidget* Form1::CountdownTimeDialog() const
{
    return m_countdown->dialog.data();
}

bool Form1::GeneralCountdownRunning() const
{
    return m_countdown->general.isRunning();
}

void Form1::menu_倒计时器_Click()
{
    // One dialog at a time: T or Ctrl+T while it is open changes nothing.
    if (CountdownDialogOpen() || m_exiting)
        return;
    m_countdown->cancelled = false;
    auto* dialog = new CountdownDialog(opts().MaxTime_PublicDaoJiShi_Second, this);
    m_countdown->dialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The dialog deletes itself later; it counts as closed from here on.
        m_countdown->dialog = nullptr;
        m_countdown->cancelled = dialog->cancelled();
        if (m_countdown->cancelled || m_exiting)
            return;
        // The time stays in force until the program ends; the options keep the saved default.
        m_options->values().MaxTime_PublicDaoJiShi_Second = dialog->seconds();
        startGeneralCountdown(dialog->seconds());
    });
    dialog->show();
    SetWindowTopmost(dialog, false);
    dialog->Command确定->setFocus();
}

void Form1::startGeneralCountdown(qint32 seconds)
{
    m_shown->showResult(DisplayModel::Rolling);
    m_shown->setResultTexts(::SecondToTimeStr(seconds));
    m_audio->PlaySound(SoundFile::Countdown);
    m_countdown->general.start(seconds, GeneralLeadInMs);
    menu_倒计时器->setEnabled(false);
    Timer专门的倒计时器->start(int(m_countdown->general.msToNextStep()));
}

void Form1::playCountdownCue(int cue)
{
    switch (Countdown::Cue(cue)) {
    case Countdown::Cue::Warning:
        m_audio->PlaySound(SoundFile::Warning);
        break;
    case Countdown::Cue::TimeUp:
        m_audio->PlaySound(SoundFile::TimeUp);
        break;
    case Countdown::Cue::TimeOver:
        m_audio->PlaySound(SoundFile::TimeOver);
        break;
    case Countdown::Cue::None:
        break;
    }
}

void Form1::Timer专门的倒计时器_Timer()
{
    if (m_exiting)
        return;
    Countdown& c = m_countdown->general;
    if (const std::optional<Countdown::Step> step = c.advance()) {
        playCountdownCue(int(step->cue));
        const QString text = step->remaining < 1 ? QStringLiteral("时间到！") : ::SecondToTimeStr(step->remaining);
        m_shown->setResultTexts(text);
    }
    if (c.isRunning()) {
        Timer专门的倒计时器->start(int(c.msToNextStep()));
    } else {
        Timer专门的倒计时器->stop();
        menu_倒计时器->setEnabled(true);
    }
}

// ---- the answer countdown

int Form1::AnswerTimeLimit() const
{
    return m_countdown->answerLimit;
}

void Form1::SetAnswerTimeLimit(int seconds)
{
    m_countdown->answerLimit = ClampAnswerSeconds(seconds);
}

void Form1::AnswerCountdownAfterConfirm(int seconds)
{
    SetAnswerTimeLimit(seconds);
    const GeneralOptions& o = opts();
    const bool timed = AnswerTimeLimit() > 0;
    Command抽题倒计时开始->setEnabled(timed && o.ChouTiShouDongStartTime);
    if (timed && !o.ChouTiShouDongStartTime && !o.ReadafterChou_TiMu) {
        m_countdown->autoStartRecords = RunRecords().size();
        m_countdown->autoStart.start();
    }
}

void Form1::Command抽题倒计时开始_Click()
{
    m_countdown->autoStart.stop();
    m_audio->PlaySound(SoundFile::AnswerCountdown);
    Countdown& c = m_countdown->answer;
    c.start(AnswerTimeLimit(), AnswerLeadInMs);
    showAnswerSeconds(c.remainingNow());
    Command抽题倒计时开始->setEnabled(false);
    Timer答题计时->start(int(c.msToNextStep()));
}

void Form1::showAnswerSeconds(qint32 seconds)
{
    m_countdown->answerShown = seconds;
    Label答题剩余时间->setText(QString::number(seconds));
}

void Form1::Timer答题计时_Timer()
{
    if (m_exiting)
        return;
    Countdown& c = m_countdown->answer;
    if (const std::optional<Countdown::Step> step = c.advance()) {
        playCountdownCue(int(step->cue));
        showAnswerSeconds(step->remaining);
    }
    if (c.isRunning()) {
        Timer答题计时->start(int(c.msToNextStep()));
    } else {
        Timer答题计时->stop();
        Command抽题倒计时开始->setEnabled(false);
    }
}

void Form1::StopAnswerCountdown()
{
    m_countdown->autoStart.stop();
    m_countdown->answer.stop();
    Timer答题计时->stop();
}

bool Form1::AnswerCountdownRunning() const
{
    return Timer答题计时->isActive() && m_countdown->answer.isRunning();
}

int Form1::AnswerSecondsLeft() const
{
    return m_countdown->answerShown;
}
