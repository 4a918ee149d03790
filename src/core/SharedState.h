#pragma once

#include "core/LockPassword.h"
#include "core/ProjectInfo.h"

#include <QString>
#include <QtGlobal>

// Program-wide values shared by the windows.
namespace Module公共变量 {

// Name and version of the office suite found at start-up, empty when none.
inline QString OfficeVersionText;

// Colours of the result display (0xRRGGBB): the confirmed result blinks between the two.
inline quint32 ScrollColor = 0xFFFFFF;
inline quint32 FlashColor = 0xFF0000;

// The answer countdown of question mode is running.
inline bool CountdownRunning = false;

// Column names and field list of the combined data (ComboDataTempFile_h.lu, ComboDataZD.lu).
inline QString ComboDataHeaderText;
inline QString ComboDataFieldsText;

// File filter of the library's add-file dialog, set with the draw mode.
inline QString LibraryFileFilter;

// The access lock: its password and its state (1 locked).
inline LockPassword LockPassword;
inline int LockState = 0;

// Project title, review time and place of the print template.
inline ProjectInfo ProjectInformation;

} // namespace Module公共变量
