#pragma once

class QWidget;

// The help menu's two windows.
namespace HelpMenu {

// The instructions (操作说明.txt): opened with the desktop's program for it, or shown in a window of
// `owner` that scrolls when there is none.
void ShowInstructions(QWidget* owner);
// The about box: the program, its makers, the terms of use and the data folder in use.
void ShowAbout();

} // namespace HelpMenu
