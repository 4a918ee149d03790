#pragma once

#include <QString>
#include <QtGlobal>

// Program-wide values shared by the windows.
namespace Module公共变量 {

// Name and version of the office suite found at start-up, empty when none.
inline QString OfficeVersionText;

// Colours of the result display (0xRRGGBB): the confirmed result blinks between the two.
inline quint32 ScrollColor = 0xFFFFFF;
inline quint32 FlashColor = 0xFF0000;

// Set when the full-screen question window is opened over the full-screen result window (the after-draw
// action of combined data): closing it goes back to that window. Cleared when it closes.
inline bool ReturnToResultFullScreen = false;

} // namespace Module公共变量
