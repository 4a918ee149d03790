#pragma once

#include "display/EdgeDocking.h"
#include "app/ui/Form1.h"
#include "display/MarkerPulse.h"
#include "display/ui/X11PresentationWindowFinder.h"
#include "display/ui/ResultLabelStyle.h"
#include "core/ui/WindowHelpers.h"

// What the main window keeps for its display: the label style, the docking state, the marker pulse.
struct Form1::DisplayState
{
    DisplayState(QLabel* result, QLabel* result2) : style(result, result2) {}
    ResultLabelStyle style;
    EdgeDocking docking{TwipsPerPixel};
    MarkerPulse pulse;
    std::unique_ptr<PresentationWindowFinder> finder = MakePresentationWindowFinder();
};
