#pragma once

#include "app/ui/Form1.h"
#include "display/ui/ResultLabelStyle.h"

// What the main window keeps for its display: the style of the result labels.
struct Form1::DisplayState
{
    DisplayState(QLabel* result, QLabel* result2) : style(result, result2) {}
    ResultLabelStyle style;
};
