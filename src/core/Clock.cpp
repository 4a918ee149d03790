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
