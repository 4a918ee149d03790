#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Unicode and the code page the data files are written in: GB18030, which holds
// the same bytes as GBK (Windows code page 936) for every character GBK has, and codes for every
// other character as well, so a rare name (䶮) survives a save instead of becoming '?'.
// The two single bytes code page 936 maps on its own (0x80 the euro sign, 0xFF) keep their meaning.
// Only a broken UTF-16 input (a lone surrogate) becomes '?'; byte sequences that are not GB18030
// decode to U+FFFD.
QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);

// True when every byte sequence of the input is valid GB18030 (plain ASCII included).
bool isValidGbk(QByteArrayView bytes);

// True when the character (one code point) has a code in GBK proper, the set that readers of code page
// 936 know; rich text writes the others as Unicode escapes.
bool isInGbk(QStringView character);
