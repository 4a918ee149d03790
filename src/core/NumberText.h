#pragma once

#include <QString>

// The numeric value of a text as the classic Val() conversion gives it: blanks, tabs and line
// feeds are skipped, then an optional sign, digits with one decimal point and an optional
// exponent (E or D) are read up to the first character that does not fit; &H and &O prefixes
// read hexadecimal and octal. A text without a leading number gives 0.
double Val(QStringView text);

// A double as text the way the classic run time writes it: at most 15 significant digits, no
// trailing zeros, "." as decimal separator, exponent form from 1E+15 up and below 0.0001 (1E-05).
QString NumberToText(double value);

// The print form of a number: a leading space for non-negative numbers, a trailing space, and no
// zero before the decimal point (" 5 ", " .5 ", "-2 ").
QString NumberPrintForm(double value);
