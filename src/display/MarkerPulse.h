#pragma once

#include <QColor>

// The slow pulse of the edge markers while the window waits at a screen edge (the full-screen
// title fades the same way). Each tick moves the level one step, rising from 0 to 20 and falling
// back: at 20 a rising pulse turns by stepping to 19, at 0 a falling one by stepping to 1. The
// markers take a grey of level × 13 (at most 255); the timer then waits 2000 ms at level 20
// (resting at white) and 80 ms otherwise.
class MarkerPulse
{
public:
    static constexpr int MaxLevel = 20;
    static constexpr int StepMs = 80;
    static constexpr int RestMs = 2000;

    struct Tick
    {
        int level = 0;
        QColor color;
        int intervalMs = StepMs;
    };

    // Level and direction are kept from tick to tick; a new pulse goes on from where the last one
    // stopped.
    Tick next();

    int level() const { return m_level; }
    bool rising() const { return m_rising; }
    void reset();

    static int greyFor(int level);
    static int intervalFor(int level) { return level == MaxLevel ? RestMs : StepMs; }

private:
    int m_level = 0;
    bool m_rising = true;
};
