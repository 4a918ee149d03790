#pragma once

#include <QStringView>

// The width of a text in the units of the status window: a character that the Chinese code page
// writes with two bytes (a Chinese character, full-width punctuation) counts 2, every other character
// 1. A character outside that code page (written with four bytes in GB18030, a rare name character or
// an emoji) is as wide on screen and counts 2 as well. The empty text counts 1.
int TextWidthUnits(QStringView text);
