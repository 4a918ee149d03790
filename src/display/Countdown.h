#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

// The time text of a number of seconds: 5 gives "5秒", 125 "2分05秒", 3725 "1小时02分05秒".
QString SecondToTimeStr(qint32 Sec);

// The longest answer time a question can set: what the question's time field holds at most.
inline constexpr qint32 MaxAnswerSeconds = 32767;
// An answer time brought into 0..MaxAnswerSeconds.
qint32 ClampAnswerSeconds(qint64 seconds);

// The time entered as hours, minutes and seconds in the countdown dialog: the total in seconds, or the
// message that refuses it (hours 0 to 10, minutes and seconds 0 to 59, a total above 0). Each field is
// read as its leading number, rounded to the nearest integer with halves to the even neighbour.
struct CountdownEntry
{
    qint32 seconds = 0;
    QString error; // empty when the entry is accepted
};
CountdownEntry ReadCountdownEntry(QStringView hours, QStringView minutes, QStringView seconds);
// A total split into hours, minutes and seconds for the three fields.
std::array<qint32, 3> SplitCountdownTime(qint32 seconds);

// One countdown of whole seconds. Its end is a deadline on the steady clock (SteadyClock), so a late or
// a missed tick never stretches it: each step reads the clock and catches up. Two countdowns keep their
// own start and deadline and never touch each other.
class Countdown
{
public:
    enum class Cue {
        None,
        Warning,  // 10 seconds left
        TimeUp,   // 3, 2 or 1 seconds left
        TimeOver, // the time is up
    };
    struct Step
    {
        qint32 remaining; // seconds left, 0 once the time is up
        Cue cue;
    };

    // Starts counting down the given seconds (below 0 counts as 0) once leadInMs have passed: the first
    // step, showing the whole time, is due then, and the step showing 0 the given seconds later.
    void start(qint32 seconds, qint64 leadInMs = 0);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }
    qint32 totalSeconds() const { return m_total; }
    // The seconds left by the clock now: the whole time during the lead-in, 0 once the deadline passed.
    qint32 remainingNow() const;

    // Catches up with the clock. Returns nothing while the seconds left are those of the last step (or the
    // lead-in lasts); otherwise the new seconds left and the cue of the seconds passed since the last step:
    // a late step that skips over a cue still gives it, and the time-up cue wins over the others. After
    // the step that shows 0 the countdown has stopped.
    std::optional<Step> advance();
    // Milliseconds until the next step is due: 0 when it is due now, -1 when the countdown is not running.
    qint64 msToNextStep() const;

private:
    qint32 remainingAt(qint64 nowMs) const;

    qint64 m_beginMs = 0;
    qint64 m_deadlineMs = 0;
    qint32 m_total = 0;
    qint32 m_lastStep = 0; // seconds left at the last step; one above the whole time before the first
    bool m_running = false;
};
