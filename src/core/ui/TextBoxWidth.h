#pragma once

#include <QString>

class QLineEdit;

// The room a text box gives its text: the width inside its frame and margins.
int LineEditTextWidth(const QLineEdit* edit);
// The width a line edit needs to show the text whole, frame and margins included.
int LineEditWidthFor(const QLineEdit* edit, const QString& text);
// Makes the box at least wide enough to show `longest` whole, however its layout squeezes it.
void FitLineEditToText(QLineEdit* edit, const QString& longest);
