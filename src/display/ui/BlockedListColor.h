#pragma once

#include <QtGlobal>

class QTextEdit;

// The two text colours of the blocked list (0xRRGGBB): entries blocked by hand are blue, entries
// the draw blocked itself are red.
namespace BlockedListColor {
inline constexpr quint32 Manual = 0x0000FF;    // "设为蓝色（手动屏蔽）"
inline constexpr quint32 Automatic = 0xFF0000; // "设为红色（自动屏蔽）"

// The colour of the popup menu's entry index (0 blue, 1 red).
quint32 forIndex(int index);

// Colours the selected text of the list with the entry's colour and returns true. With nothing
// selected (or an index that is neither 0 nor 1) nothing changes; without a selection the error
// box "请先选择一行。" is shown.
bool applyToSelection(QTextEdit* list, int index);
} // namespace BlockedListColor
