/*
 * Hides part of a text: the text is split into code points, a run of them is replaced by a mask,
 * and the visible parts are cut from either end around it. The options overload passes the
 * flashing settings from GeneralOptions.
 */
#include "settings/HideChars.h"

#include "settings/GeneralOptions.h"
#include "core/RandomSource.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace {

QString mask(int n, qint16 symbolStyle, const QString& customChar)
{
    QString out;
    // A count of zero or less gives no mask; with style 1 on a one-character text n is 0, so the
    // text stays whole.
    if (n <= 0)
        return out;
    // Any non-zero style uses the custom text, repeated once per hidden character; an empty custom
    // text hides them without replacement.
    if (symbolStyle != 0)
        return customChar.repeated(n);
    const QStringView symbols(MaskSymbols);
    const qsizetype count = symbols.size(); // 19
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        // round((count - 1) * r) with halves to even: the first and last symbol come up half as often.
        const auto index = qsizetype(std::nearbyint(double(count - 1) * RandomSource::unit()));
        out += symbols[std::clamp<qsizetype>(index, 0, count - 1)];
    }
    return out;
}

QString codePoints(const QList<uint>& text, qsizetype from, qsizetype count)
{
    if (count <= 0 || from >= text.size())
        return {};
    // The count is cut to the characters that remain after from.
    count = std::min(count, text.size() - from);
    // Each uint holds one code point, the same size as char32_t.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData() + from), count);
}

QString leftPart(const QList<uint>& text, qsizetype count) { return codePoints(text, 0, count); }

QString rightPart(const QList<uint>& text, qsizetype count)
{
    if (count <= 0)
        return {};
    count = std::min(count, text.size());
    return codePoints(text, text.size() - count, count);
}

} // namespace

QString HideChars(const QString& text, qint16 style, qint16 first, qint16 last, qint16 midStart, qint16 midEnd,
                  qint16 symbolStyle, const QString& customChar)
{
    const QList<uint> chars = text.toUcs4();
    const int length = int(chars.size());
    switch (style) {
    case 0:
        return mask(length, symbolStyle, customChar);
    case 1: {
        int n = first;
        // With "张三" and first 5, n becomes 1, giving one mask character followed by "三".
        if (n >= length)
            n = length - 1;
        return mask(n, symbolStyle, customChar) + rightPart(chars, length - n);
    }
    case 2: {
        int n = last;
        if (n >= length)
            n = length - 1;
        return leftPart(chars, length - n) + mask(n, symbolStyle, customChar);
    }
    case 3: {
        int a = midStart;
        int b = midEnd;
        if (a < 2)
            a = 2;
        // With "ABCDE", midStart 1 and midEnd 9, a becomes 2 and b becomes 4, giving "A", three
        // mask characters, and "E".
        if (a >= length)
            a = length - 1;
        if (b >= length)
            b = length - 1;
        return leftPart(chars, a - 1) + mask(b - a + 1, symbolStyle, customChar) + rightPart(chars, length - b);
    }
    default:
        return {};
    }
}

QString HideChars(const QString& text, const GeneralOptions& o)
{
    return HideChars(text, o.RandomFlashingStyle, o.RandomFlashing_Wei_1, o.RandomFlashing_Wei_2,
                     o.RandomFlashing_Wei_3, o.RandomFlashing_Wei_4, o.RandomFlashing_CharStyle,
                     o.RandomFlashing_MyChar);
}
