#pragma once

#include <functional>

class QDialog;
class QWidget;

// Opens a secondary window the way the main window opens them all: the main window hides and the dialog
// shows without being modal. When the dialog finishes, by any way out, beforeReturn runs with its result
// (when given), the main window shows again in front, and the dialog deletes itself.
void ShowSecondaryWindow(QWidget* mainWindow, QDialog* dialog,
                         std::function<void(QWidget* mainWindow, int result)> beforeReturn = {});

// Moves a shown window that has grown past the edge of its screen's free area back inside it (the top
// left corner stays visible when the window is larger than the area).
void KeepOnScreen(QWidget* window);

// Keeps the window above ordinary windows or puts it back among them. A window that exists on the screen
// keeps its native window: only the window manager's stacking state changes (setting the flag on the
// widget would destroy and re-create it, hiding it for a moment and cutting off the boxes it owns).
void SetStaysOnTop(QWidget* window, bool onTop);
