/*
 * Gives a wall clock and a monotonic millisecond clock, and builds the date and time text of the
 * window title. Each clock reads a replaceable function kept in a function-local static, so a test
 * can set a source. reset() then returns it to the system clock.
 */
#include "core/Clock.h"

#include <chrono>

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    // An empty function means no source was set, so the system clock answers.
    if (source())
        return source()();
    return QDateTime::currentDateTime();
}

void Clock::setSource(std::function<QDateTime()> s) { source() = std::move(s); }
void Clock::reset() { source() = nullptr; }

namespace {
std::function<qint64()>& steadySource()
{
    static std::function<qint64()> s;
    return s;
}
} // namespace

qint64 SteadyClock::nowMs()
{
    if (steadySource())
        return steadySource()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::setSource(std::function<qint64()> s) { steadySource() = std::move(s); }
void SteadyClock::reset() { steadySource() = nullptr; }

QString TitleClockText(const QLocale& locale, const QDateTime& at)
{
    // The long time format ends (or starts) with the zone ("t"): drop it outside quoted text.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString time;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        // Every unquoted 't' is dropped, so "HH:mm:ss t" becomes "HH:mm:ss " before simplified()
        // trims it. A quote character toggles the quoted state and is kept.
        if (!quoted && c == u't')
            continue;
        time += c;
    }
    time = time.simplified();
    // A format made of the zone alone would leave nothing, so a 24-hour form with seconds takes
    // its place.
    if (time.isEmpty())
        time = QStringLiteral("HH:mm:ss");
    return locale.toString(at.date(), QLocale::ShortFormat) + u'(' + locale.dayName(at.date().dayOfWeek()) +
           QStringLiteral(") ") + locale.toString(at.time(), time);
}
