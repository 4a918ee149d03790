/*
 * Shrinks a font until the advance of a text fits a width. It first scales the size once in
 * proportion, then steps down by 5 percent at most 40 times, and never goes below the floor.
 */
#include "display/TextFit.h"

#include <QFontMetricsF>

#include <algorithm>

QFont FitFontToWidth(const QFont& font, const QString& text, int width, qreal minPoints)
{
    if (width <= 0 || text.isEmpty())
        return font;
    qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed <= width)
        return font;
    QFont fitted = font;
    const bool points = font.pointSizeF() > 0;
    qreal size = points ? font.pointSizeF() : font.pixelSize();
    // A pixel-sized font gets its floor in pixels, taking 3 points as 4 pixels: 6 points becomes 8
    // px.
    const qreal floor = points ? minPoints : minPoints * 4 / 3;
    // Metrics do not scale exactly with the size: scale once, then step down until it fits.
    size = std::max(floor, size * width / needed);
    for (int i = 0; i < 40; ++i) {
        if (points)
            fitted.setPointSizeF(size);
        else
            fitted.setPixelSize(int(size));
        needed = QFontMetricsF(fitted).horizontalAdvance(text);
        // At the floor the loop stops even if the text still does not fit, so the font returned
        // may be too wide.
        if (needed <= width || size <= floor)
            break;
        size = std::max(floor, size * 0.95);
    }
    return fitted;
}
