/*
 * Steps the pulse level by one each call and turns that level into a grey and a wait.
 */
#include "display/MarkerPulse.h"

#include <algorithm>

MarkerPulse::Tick MarkerPulse::next()
{
    if (m_rising) {
        if (m_level >= MaxLevel) {
            m_rising = false;
            m_level = MaxLevel - 1;
        } else {
            ++m_level;
        }
    } else {
        if (m_level <= 0) {
            m_rising = true;
            m_level = 1;
        } else {
            --m_level;
        }
    }
    const int grey = greyFor(m_level);
    return Tick{m_level, QColor(grey, grey, grey), intervalFor(m_level)};
}

// The next pulse starts rising from black, so its first next() returns level 1.
void MarkerPulse::reset()
{
    m_level = 0;
    m_rising = true;
}

int MarkerPulse::greyFor(int level)
{
    // At level 20, 20 × 13 = 260 is clamped to 255.
    return std::clamp(level * 13, 0, 255);
}
