/*
 * Paints one line of a QLabel's plain text glyph by glyph from cached images, for glyphs larger
 * than Qt keeps pictures of itself. paint first checks that the label is simple enough; if not it
 * returns false and the caller lets QLabel paint. Otherwise it lays the text out with QTextLayout,
 * places it by the label's margin and alignment, and fetches each glyph's image through picture,
 * keyed by raw font, glyph index, colour and device pixel ratio. makePicture renders missing
 * glyphs; the whole cache is dropped once it would pass CacheBytes.
 */
#include "display/ui/ResultTextPainter.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {

// Qt keeps pictures of glyphs up to this many pixels high itself (QT_MAX_CACHED_GLYPH_SIZE).
constexpr qreal QtCachedGlyphSize = 64;

bool isOneLineOfPlainText(const QLabel& label, const QString& text)
{
    // Rich text and markdown, declared or detected, fall back to QLabel.
    if (label.textFormat() == Qt::RichText || label.textFormat() == Qt::MarkdownText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

bool ResultTextPainter::paint(QPainter& painter, const QLabel& label)
{
    const QString text = label.text();
    const QFont font = label.font();
    // Anything this glyph drawing does not reproduce falls back: the disabled look, wrapping,
    // indent, frames and lines through or under the text.
    if (text.isEmpty() || !label.isEnabled() || label.wordWrap() || label.indent() > 0 || label.frameWidth() != 0 ||
        font.underline() || font.strikeOut() || font.overline() || !isOneLineOfPlainText(label, text))
        return false;

    QTextLayout layout(text, font, &label);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(label.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    if (layout.lineCount() != 1)
        return false;

    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        // Example: a 40-pixel font at ratio 1.5 is 60 device pixels, at or under 64, so Qt paints
        // it. Any transform also falls back, as the pictures are made for plain device pixels.
        if (run.rawFont().pixelSize() * dpr <= QtCachedGlyphSize || !painter.transform().isIdentity())
            return false;
    }

    // Placed as QLabel places it: aligned in the contents less the margin.
    const int m = label.margin();
    const QRect box = label.contentsRect().adjusted(m, m, -m, -m);
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    const qreal width = line.naturalTextWidth();
    const qreal height = line.height();
    qreal x = box.x();
    // Example: box 400 wide, text 100, centred: x = box.x() + 150.
    if (align & Qt::AlignRight)
        x += box.width() - width;
    else if (align & Qt::AlignHCenter)
        x += (box.width() - width) / 2;
    qreal y = box.y();
    if (align & Qt::AlignBottom)
        y += box.height() - height;
    else if (align & Qt::AlignVCenter)
        y += (box.height() - height) / 2;

    // The colour is part of the key, so a colour change makes new pictures.
    const QRgb color = label.palette().color(label.foregroundRole()).rgba();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const Picture p = picture(Key{raw, glyphs[i], color, dpr});
            // Glyphs with no extent have no picture and are skipped.
            if (p.image.isNull())
                continue;
            // Each glyph starts on a whole device pixel, as its picture was made there.
            const QPointF origin(std::round((x + positions[i].x()) * dpr) / dpr,
                                 std::round((y + positions[i].y()) * dpr) / dpr);
            painter.drawImage(origin + p.offset, p.image);
        }
    }
    return true;
}

ResultTextPainter::Picture ResultTextPainter::picture(const Key& key)
{
    const auto found = m_pictures.constFind(key);
    if (found != m_pictures.constEnd())
        return found.value();
    Picture p = makePicture(key);
    const qsizetype bytes = p.image.sizeInBytes();
    // The cache is not trimmed glyph by glyph: adding a picture that would pass the limit clears
    // it all first.
    if (m_bytes + bytes > CacheBytes) {
        m_pictures.clear();
        m_bytes = 0;
    }
    m_pictures.insert(key, p);
    m_bytes += bytes;
    return p;
}

ResultTextPainter::Picture ResultTextPainter::makePicture(const Key& key)
{
    const QRectF bounds = key.font.boundingRect(key.glyph);
    // Room for the edge's shading and for a bold made from a regular face, which spreads the outline.
    const int room = 2 + int(key.font.pixelSize() * key.dpr / 16);
    // The glyph's bounds, in font pixels, scaled to device pixels and widened to whole pixels.
    const QRect device = QRectF(bounds.topLeft() * key.dpr, bounds.size() * key.dpr)
                             .toAlignedRect()
                             .adjusted(-room, -room, room, room);
    if (device.isEmpty())
        return {};
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        // After translating and scaling, the glyph origin (0, 0) lands at minus the image's
        // top-left, in device pixels.
        p.translate(-device.left(), -device.top());
        p.scale(key.dpr, key.dpr);
        QGlyphRun run;
        run.setRawFont(key.font);
        run.setGlyphIndexes({key.glyph});
        run.setPositions({QPointF(0, 0)});
        p.setPen(QColor::fromRgba(key.color));
        p.drawGlyphRun(QPointF(0, 0), run);
    }
    image.setDevicePixelRatio(key.dpr);
    // The offset, in logical pixels, runs from the glyph origin to the image's top-left; paint
    // adds it to the rounded origin.
    return {image, QPointF(device.topLeft()) / key.dpr};
}
