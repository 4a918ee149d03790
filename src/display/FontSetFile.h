#pragma once

#include "display/DisplayFont.h"

#include <QString>

// FontSet.dat in the program folder: the result font, six GBK lines each ended by CR LF:
//   1 bold (-1 set, 0 not)   2 italic   3 font name   4 size in points   5 strikethrough   6 underline
// Flags read back as set when their number is not zero.
class FontSetFile
{
public:
    static constexpr int MaxSize = 2160; // sizes above this or below 1 load as 80 points
    static QString defaultPath();        // ProgramFolder + "FontSet.dat"

    // Reads the file over the given font: reading stops at the first missing line and the later
    // values keep what base holds (the labels' design font). An empty name line loads "宋体".
    // A missing, over-long or unreadable file changes nothing; a name holding control characters
    // or undecodable bytes loads as "宋体", an unreadable number as 0.
    static DisplayFont load(const QString& path = defaultPath(), const DisplayFont& base = DisplayFont());
    // How many lines load() took from the file (0 to 6).
    static DisplayFont load(const QString& path, const DisplayFont& base, int* linesRead);

    // The six lines as written.
    static QString encode(const DisplayFont& font);
    // Writes the file with SaveTextFile; false (and the reason) when it cannot be written.
    static bool save(const DisplayFont& font, const QString& path = defaultPath(), QString* error = nullptr);
};
