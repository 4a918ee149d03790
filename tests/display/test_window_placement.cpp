#include "display/WindowPlacement.h"

#include <gtest/gtest.h>

using WindowPlacement::IsWhollyOnAScreen;
using WindowPlacement::ScreenArea;

namespace {

// Two screens side by side; the left one has a panel along its bottom.
const ScreenArea Left{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 984)};
const ScreenArea Right{QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080)};

TEST(WindowPlacement, OnlyAFrameWhollyOnOneScreenAndClearOfTheDockingEdgesIsUsed)
{
    struct Case
    {
        const char* what;
        QRect frame;
        bool used;
    };
    const QSize window(1000, 700);
    const Case cases[] = {
        {"inside", QRect(QPoint(200, 133), window), true},
        {"touching the right and the panel", QRect(QPoint(280, 284), window), true},
        {"at the top-left corner: docks and slides away", QRect(QPoint(0, 0), window), false},
        {"at the top edge", QRect(QPoint(100, 0), window), false},
        {"at the left edge", QRect(QPoint(0, 100), window), false},
        {"docked and slid away", QRect(QPoint(-899, -612), window), false},
        {"past the right edge", QRect(QPoint(1226, 100), window), false},
        {"under the panel", QRect(QPoint(100, 300), window), false},
        {"across both screens", QRect(QPoint(800, 100), window), false},
        {"on the second screen", QRect(QPoint(1500, 100), window), true},
        {"on the second screen's left edge (not an edge of the desktop, still docks)", QRect(QPoint(1280, 100), window),
         false},
        {"below every screen", QRect(QPoint(100, 2000), window), false},
        {"no size", QRect(QPoint(100, 100), QSize(0, 0)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWhollyOnAScreen(c.frame, {Left, Right}), c.used) << c.what;
    EXPECT_FALSE(IsWhollyOnAScreen(QRect(100, 100, 10, 10), {})) << "no screen";
}

} // namespace
