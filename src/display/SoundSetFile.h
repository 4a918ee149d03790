#pragma once

#include <QString>

// SoundSet.dat in the program folder: one GBK line holding the mute switch's text.
// "无声" means muted; any other text (also "") means sound on.
class SoundSetFile
{
public:
    static QString defaultPath(); // ProgramFolder + "SoundSet.dat"

    // The stored text: the first non-empty line of the file. A missing, empty, over-long, binary or
    // non-GBK file gives "" (sound on).
    static QString load(const QString& path = defaultPath());
    // Writes the text and CR LF; false when the file cannot be written.
    static bool save(const QString& muteTag, const QString& path = defaultPath(), QString* error = nullptr);
};
