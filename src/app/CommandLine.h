#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program before any window or display exists. Accepted are nothing,
// "--version" (-v), "--help" (-h), and the window position: two numbers, left and top in twips, separated
// by a space (as one argument or two). "--version" and "--help" are answered on standard output with
// status 0; anything else is refused with a short usage text on standard error and status 2. The
// position itself is left to the main window.
struct CommandLineAnswer
{
    bool exitNow = false;
    int exitStatus = 0;
    bool toStandardError = false;
    QString text; // printed as it is, ending with a line break
    QStringList position; // the two numbers when the command line gives a position, otherwise empty
};

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);
