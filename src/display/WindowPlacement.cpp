/*
 * Checks window frames against screen areas and estimates a frame size before the window system
 * reports one.
 */
#include "display/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace WindowPlacement {

bool IsWhollyOnAScreen(const QRect& frame, const QList<ScreenArea>& screens)
{
    if (frame.isEmpty())
        return false;
    return std::any_of(screens.begin(), screens.end(), [&](const ScreenArea& s) {
        // The strict comparisons keep the frame at least one pixel off the screen's top and left
        // edges, so a frame at the screen's origin fails.
        return s.available.contains(frame) && frame.top() > s.geometry.top() && frame.left() > s.geometry.left();
    });
}

bool IsWhollyOnAScreen(const QRect& frame)
{
    QList<ScreenArea> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas.append({s->geometry(), s->availableGeometry()});
    return IsWhollyOnAScreen(frame, areas);
}

QSize FrameSizeBeforeShow(const QSize& windowSize)
{
    // This adds 2 px of border across the width and 32 px for the title bar and border down the
    // height.
    return windowSize + QSize(2, 32);
}

} // namespace WindowPlacement
