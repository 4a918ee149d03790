#pragma once

#include "EdgeDocking.h"
#include "Form1.h"
#include "MarkerPulse.h"
#include "X11PresentationWindowFinder.h"
#include "ResultLabelStyle.h"
#include "WindowHelpers.h"

// What the main window keeps for its display: the label style, the docking state, the marker pulse.
struct Form1::DisplayState
{
    DisplayState(QLabel* result, QLabel* result2) : style(result, result2) {}
    ResultLabelStyle style;
    EdgeDocking docking{TwipsPerPixel};
    MarkerPulse pulse;
    std::unique_ptr<PresentationWindowFinder> finder = MakePresentationWindowFinder();
};
