#pragma once

// Makes the dialog wrappers show real Qt dialogs.
void InstallUiPresenters();

// Loads Qt's own Chinese texts for its standard dialogs; false when they are not installed.
bool InstallQtTranslations();

class QWidget;

// The window the user works in, for a box or dialog to belong to: the modal dialog in front, else the active
// window, else the window most recently active that is still shown (right after a dialog closes no window is
// active), else a shown window that stays on top, else any shown window. Null when nothing is shown.
QWidget* DialogParent();

// Makes a box or dialog about to open over parent stay above it, also when parent stays on top of others.
void KeepAboveParent(QWidget* dialog, const QWidget* parent);
