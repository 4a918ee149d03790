#pragma once

#include <QString>

// The screen the full-screen result and question windows open on, for a classroom with a laptop and a
// projector. It lives in its own small file, FullScreenScreen.dat in the program folder (the screen's name
// on one line), so that GeneralSet.dat keeps its layout and older copies of the program read it unchanged.
// No file, or an empty name, means the screen that holds the main window.
namespace FullScreenScreenOption {

QString filePath();
// The chosen screen's name, read from the file each time (empty: the main window's screen).
QString load();
// Writes the file whole; false and a Chinese message naming the file in *error.
bool save(const QString& screenName, QString* error = nullptr);

} // namespace FullScreenScreenOption
