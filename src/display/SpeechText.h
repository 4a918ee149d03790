#pragma once

#include <QString>
#include <QStringList>

// How a text is cut into the runs the Chinese and the English voice read.

// True for the decimal digits 0 to 9.
bool IsDigitChar(QChar c);

// True for what the Chinese voice reads: digits, ".", and every character whose 16-bit code is 0 or at
// least U+0800 (Chinese text, full-width punctuation). Latin letters, spaces and ASCII punctuation are
// left to the English voice.
bool IsChineseVoiceChar(QChar c);

// A "." between two digits stays (a decimal point); every other "." becomes "。". Same length.
QString NormalizeDots(const QString& s);

// The mixed-language pieces of a text in speaking order, before blank pieces are dropped: the text
// (dots normalised) is cut wherever the voice kind changes, and a single space between two runs of the
// same kind does not cut them.
QStringList SplitMixedText(const QString& text);
