#pragma once

#include <QString>
#include <QtGlobal>

// Whether a process still runs. The tools only watch the main program; they never end a process.
namespace ProcessWatch {
// True while a process of that id exists and has not exited (a zombie counts as exited).
bool isRunning(qint64 pid);
// True while a process other than this one runs the program file at that path (of this user: other
// users' processes cannot be looked into).
bool isProgramRunning(const QString& path);
} // namespace ProcessWatch
