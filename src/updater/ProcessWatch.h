#pragma once

#include <QtGlobal>

// Whether a process still runs. The tools only watch the main program; they never end a process.
namespace ProcessWatch {
// True while a process of that id exists and has not exited (a zombie counts as exited).
bool isRunning(qint64 pid);
} // namespace ProcessWatch
