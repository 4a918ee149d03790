/*
 * Formats seconds as time text, checks the hours, minutes and seconds typed into the countdown
 * dialog, and runs a countdown against the steady clock. start sets a begin time and a deadline.
 * advance and msToNextStep both get the seconds left from remainingAt and compare them with
 * m_lastStep, which holds the seconds shown at the last step. The caller is expected to call
 * start, then call advance whenever msToNextStep says a step is due.
 */
#include "display/Countdown.h"

#include "core/Clock.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

QString SecondToTimeStr(qint32 Sec)
{
    const qint32 h = Sec / 3600;
    const qint32 m = (Sec - h * 3600) / 60;
    const qint32 s = Sec - h * 3600 - m * 60;
    QString text;
    if (h > 0)
        text += QString::number(h) + QStringLiteral("小时");
    if (h > 0 || m > 0)
        text += (text.isEmpty() ? QString::number(m) : QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))) +
                QStringLiteral("分");
    text += (text.isEmpty() ? QString::number(s) : QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'))) +
            QStringLiteral("秒");
    return text;
}

qint32 ClampAnswerSeconds(qint64 seconds)
{
    // For example -5 becomes 0 and 40000 becomes 32767.
    return qint32(std::clamp<qint64>(seconds, 0, MaxAnswerSeconds));
}

CountdownEntry ReadCountdownEntry(QStringView hours, QStringView minutes, QStringView seconds)
{
    // A field far out of range (or not finite) fails its range check before any arithmetic.
    const double h = std::nearbyint(Val(hours));
    const double m = std::nearbyint(Val(minutes));
    const double s = std::nearbyint(Val(seconds));
    // Each check is written as a negated range test, so a NaN field, which fails every comparison,
    // is refused here.
    if (!(h >= 0 && h <= 10))
        return {0, QStringLiteral("小时的设定范围为：0~10，请重新设定！")};
    if (!(m >= 0 && m <= 59))
        return {0, QStringLiteral("分钟的设定范围为：0~59，请重新设定！")};
    if (!(s >= 0 && s <= 59))
        return {0, QStringLiteral("秒的设定范围为：0~59，请重新设定！")};
    // The casts are safe after the checks above: the largest total is 10*3600 + 59*60 + 59 =
    // 39599.
    const qint32 total = qint32(h) * 3600 + qint32(m) * 60 + qint32(s);
    if (total <= 0)
        return {0, QStringLiteral("倒计时时间设得太小了吧？")};
    return {total, QString()};
}

std::array<qint32, 3> SplitCountdownTime(qint32 seconds)
{
    const qint32 h = seconds / 3600;
    const qint32 m = (seconds - h * 3600) / 60;
    return {h, m, seconds - h * 3600 - m * 60};
}

void Countdown::start(qint32 seconds, qint64 leadInMs)
{
    m_total = std::max<qint32>(seconds, 0);
    m_beginMs = SteadyClock::nowMs() + std::max<qint64>(leadInMs, 0);
    m_deadlineMs = m_beginMs + qint64(m_total) * 1000;
    // Starting one above the total makes the first advance at the begin time return the whole
    // time, because left = total < total + 1.
    m_lastStep = m_total + 1;
    m_running = true;
}

qint32 Countdown::remainingAt(qint64 nowMs) const
{
    if (nowMs < m_beginMs)
        return m_total;
    const qint64 left = m_deadlineMs - nowMs;
    // Rounds up, so 2500 ms left shows 3, and 0 shows only once the deadline is reached.
    return left <= 0 ? 0 : qint32((left + 999) / 1000);
}

qint32 Countdown::remainingNow() const
{
    return remainingAt(SteadyClock::nowMs());
}

std::optional<Countdown::Step> Countdown::advance()
{
    if (!m_running)
        return std::nullopt;
    const qint64 now = SteadyClock::nowMs();
    if (now < m_beginMs)
        return std::nullopt;
    const qint32 left = remainingAt(now);
    if (left >= m_lastStep)
        return std::nullopt;
    // The seconds passed since the last step are left .. m_lastStep - 1.
    const qint32 highestPassed = m_lastStep - 1;
    Cue cue = Cue::None;
    if (left <= 0)
        cue = Cue::TimeOver;
    else if (left <= 3)
        cue = Cue::TimeUp;
    else if (left <= 10 && highestPassed >= 10)
        cue = Cue::Warning;
    m_lastStep = left;
    if (left <= 0)
        m_running = false;
    return Step{left, cue};
}

qint64 Countdown::msToNextStep() const
{
    if (!m_running)
        return -1;
    const qint64 now = SteadyClock::nowMs();
    if (now < m_beginMs)
        return m_beginMs - now;
    const qint32 left = remainingAt(now);
    if (left < m_lastStep)
        return 0;
    // The seconds left drop to left - 1 once no more than (left - 1) seconds remain.
    return std::max<qint64>(m_deadlineMs - qint64(left - 1) * 1000 - now, 0);
}
