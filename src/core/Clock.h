#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

// The wall clock, replaceable by tests.
class Clock
{
public:
    static QDateTime now();
    static void setSource(std::function<QDateTime()> source);
    static void reset();
};

// A monotonic clock in milliseconds from an arbitrary start, replaceable by tests. It never jumps with
// the wall clock, so deadlines measured on it hold while the date or the time zone changes.
class SteadyClock
{
public:
    static qint64 nowMs();
    static void setSource(std::function<qint64()> source);
    static void reset();
};

// The date and time of the main window's title: the short date, "(" the weekday ") " and the time as the
// locale writes it in full, seconds included and the time zone left out.
QString TitleClockText(const QLocale& locale, const QDateTime& at);
