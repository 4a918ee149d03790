#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the main window may be put, decided without touching a window. Everything is in pixels in
// global screen coordinates.
namespace WindowPlacement {

struct ScreenArea
{
    QRect geometry;  // the whole screen
    QRect available; // without panels and task bars
};

// True when the window's frame lies wholly inside the available area of one screen and clear of that
// screen's top and left edges, where the window would dock and slide away at once.
bool IsWhollyOnAScreen(const QRect& frame, const QList<ScreenArea>& screens);
// The same on the screens the application has now.
bool IsWhollyOnAScreen(const QRect& frame);

// The frame size of a window of the given size while the window system has not told it yet (before
// the first show): a usual border and title bar.
QSize FrameSizeBeforeShow(const QSize& windowSize);

} // namespace WindowPlacement
