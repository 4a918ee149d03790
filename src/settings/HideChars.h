#pragma once

#include <QString>

struct GeneralOptions;

// The symbols that replace hidden characters when no custom character is chosen.
inline constexpr char16_t MaskSymbols[] = u"§☆★○●◎◇◆□■△▲※～？¤ΘЖФ";

// The text of a flashing candidate with some characters hidden. style: 0 all characters, 1 the first
// `first`, 2 the last `last`, 3 the characters from position midStart to midEnd (1-based); any other
// style gives "". Counts are bounded so that at least one character stays visible (except with style 0),
// and the middle never starts before the second character. symbolStyle 0 replaces each hidden character
// by a random symbol of MaskSymbols, otherwise by customChar (its whole text, whatever its length).
// Characters are counted as Unicode code points.
QString HideChars(const QString& text, qint16 style, qint16 first, qint16 last, qint16 midStart, qint16 midEnd,
                  qint16 symbolStyle, const QString& customChar);

// HideChars with the hiding settings of the options.
QString HideChars(const QString& text, const GeneralOptions& options);
