#pragma once

#include <QString>

#include <functional>

class QAbstractItemModel;
class QPoint;
class QRect;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QWidget;

// List, window and opener helpers shared by every window.

// Index of the first entry equal to the text (ignoring case unless caseSensitive), or -1.
int FindListEntry(const QAbstractItemModel* model, const QString& text, bool caseSensitive);
int FindListEntry(const QComboBox* combo, const QString& text, bool caseSensitive);
int FindListEntry(const QAbstractItemView* view, const QString& text, bool caseSensitive);

// Selects the entry found by FindListEntry (running the control's selection handling).
bool SelectListEntry(QComboBox* combo, const QString& text, bool caseSensitive);
bool SelectListEntry(QAbstractItemView* view, const QString& text, bool caseSensitive);

// Writes the entries one per line ("(n)" before each when numbered) with SaveTextFile.
bool SaveListToFile(const QAbstractItemModel* model, const QString& path, bool numbered);

// True when a top-level window of that object name exists (ignoring case).
bool IsFormLoaded(const QString& name);

// Keeps the window above ordinary windows (release = false) or puts it back among them, and shows it. A
// shown window keeps its place, size and native window; only its stacking changes.
void SetWindowTopmost(QWidget* window, bool release);

// Lets mouse input pass through the window.
bool SetClickThrough(QWidget* window);

// True when the mouse pointer is within the window's frame, edges included.
bool IsCursorInside(const QWidget* window);

// Moves and sizes the window to fractions of the screen.
void MoveToScreenFraction(QWidget* window, double left, double top, double width, double height);

// How far a window's frame must move to lie wholly inside the area (a screen's free area): back from the
// far edge first, then in from the near edge, so that the top left corner stays in the area when the frame
// is larger than it. A frame already inside needs no move.
QPoint ShiftIntoArea(const QRect& frame, const QRect& area);

// From now on, whenever the window grows, comes back from minimised, maximised or full screen, shows again,
// or its screen changes size, it is moved wholly onto the free area of the screen it is on (KeepOnScreen).
// A move alone (the user's drag, docking at an edge) is left as it is.
void KeepOnScreenWhenGrown(QWidget* window);

// Centres the control horizontally over the reference control.
void CenterOver(QWidget* control, const QWidget* reference);

// Opens a file or folder with the desktop's default program; never through a shell. False when the
// desktop has no program to hand it to.
bool ShellOpen(const QString& path, bool wait = false);
// Opens it, or says where it is when it cannot be opened (what names it, e.g. "历史记录文件夹").
void ShellOpenOrShowPath(const QString& path, const QString& what);
// Tests record what would be opened instead and answer whether it opened (an empty handler restores
// the desktop opener).
void SetShellOpenHandler(std::function<bool(const QString&)> handler);

// Shows a long text in its own window above the owner: read-only, scrollable, never taller than the screen.
// A window of that object name that is open already gets the text and comes to the front.
QWidget* ShowTextWindow(QWidget* owner, const QString& name, const QString& title, const QString& text);

// Twips: 15 to a pixel at 96 dpi.
constexpr int TwipsPerPixel = 15;
