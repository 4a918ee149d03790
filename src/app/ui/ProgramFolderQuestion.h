#pragma once

#include "core/ProgramFolder.h"

// Asked at start when the program folder of a portable copy cannot be used: go on with the user's data
// folder (true) or quit (false). The plan's question names both folders and why.
bool AskToUseUserDataFolder(const ProgramFolderPlan& plan);
