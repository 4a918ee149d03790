#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRawFont>

class QLabel;
class QPainter;

// Paints the one line of a result label from pictures of its glyphs, each made once per font, glyph
// and colour. Qt fills the outline of every glyph larger than 64 pixels anew at each paint, and the
// result's glyphs are larger than that: a list flashing 25 times a second spent most of its time
// filling them. The pictures are kept up to CacheBytes; past that they are made again as needed.
class ResultTextPainter
{
public:
    static constexpr qsizetype CacheBytes = qsizetype(16) << 20;

    // Paints the label's text as the label would, over what the painter holds. False when the label
    // shows anything else (rich text, several lines, an underlined or struck-out font, a disabled
    // label) or its glyphs are small enough for Qt's own glyph cache: nothing is painted then, and
    // the label paints itself.
    bool paint(QPainter& painter, const QLabel& label);

    qsizetype cachedBytes() const { return m_bytes; }

private:
    struct Key
    {
        QRawFont font;
        quint32 glyph = 0;
        QRgb color = 0;
        qreal dpr = 1;
        bool operator==(const Key& other) const
        {
            return glyph == other.glyph && color == other.color && dpr == other.dpr && font == other.font;
        }
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.font, key.glyph, key.color, key.dpr);
        }
    };
    struct Picture
    {
        QImage image;   // premultiplied, at the device's pixel ratio
        QPointF offset; // of its top left corner from the glyph's origin on the baseline
    };

    Picture picture(const Key& key);
    static Picture makePicture(const Key& key);

    QHash<Key, Picture> m_pictures;
    qsizetype m_bytes = 0;
};
