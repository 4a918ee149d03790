#pragma once

#include "display/PresentationWindowFinder.h"

#include <memory>

// The X11 way of handing the foreground to a slide show: the window manager's list of client
// windows (_NET_CLIENT_LIST) is searched by title (_NET_WM_NAME, else WM_NAME), this program's own
// windows (_NET_WM_PID) left out, and the window found is activated with a _NET_ACTIVE_WINDOW
// request. Without an X display, or without a window manager that keeps the list, nothing is found.
class X11PresentationWindowFinder : public PresentationWindowFinder
{
public:
    bool activateFirst(const QStringList& titleParts) override;
};

// The finder for the desktop the program runs on: the X11 one when there is an X display.
std::unique_ptr<PresentationWindowFinder> MakePresentationWindowFinder();
