#pragma once

#include "core/Prompt.h"

// Shows what a piece of work returned, in a message box above the window the user works in, and gives
// the answer. An empty prompt shows nothing and answers its default.
MsgAnswer ShowPrompt(const Prompt& prompt);
