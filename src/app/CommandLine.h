#pragma once

#include <QString>

// What the command line asks of the program before any window exists: "--version" and "--help" are
// answered with a text on standard output and the program ends; everything else (the window position,
// two numbers in twips) is left to the main window.
struct CommandLineAnswer
{
    bool exitNow = false;
    QString text; // printed as it is, ending with a line break
};

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);
