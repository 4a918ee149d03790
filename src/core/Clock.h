#pragma once

#include <QDateTime>

#include <functional>

// The wall clock, replaceable by tests.
class Clock
{
public:
    static QDateTime now();
    static void setSource(std::function<QDateTime()> source);
    static void reset();
};
