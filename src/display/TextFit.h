#pragma once

#include <QFont>
#include <QString>

// The font a one-line text is shown in so that all of it fits the width: the font itself when it fits,
// otherwise the same font at a smaller size (never below minPoints).
QFont FitFontToWidth(const QFont& font, const QString& text, int width, qreal minPoints = 6);
