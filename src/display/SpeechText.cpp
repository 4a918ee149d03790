/*
 * Sorts characters into the two voices and cuts mixed text into runs. NormalizeDots turns every
 * dot that is not a decimal point into "。". SplitMixedText then inserts a separator at each change
 * of voice kind and splits the text there.
 */
#include "display/SpeechText.h"

bool IsDigitChar(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsChineseVoiceChar(QChar c)
{
    const char16_t code = c.unicode();
    // Surrogate halves are at or above 0xD800, so each half of a character outside the BMP counts
    // as Chinese.
    return IsDigitChar(c) || code == u'.' || code == 0 || code >= 0x0800;
}

QString NormalizeDots(const QString& s)
{
    QString result = s;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (s[i] != u'.')
            continue;
        // The neighbours are read from the unchanged s: "3.5" keeps its dot, while "a." and a dot
        // at either end become "。".
        const bool decimalPoint = i > 0 && i + 1 < s.size() && IsDigitChar(s[i - 1]) && IsDigitChar(s[i + 1]);
        if (!decimalPoint)
            result[i] = QChar(u'。');
    }
    return result;
}

QStringList SplitMixedText(const QString& text)
{
    static const QString separator = QStringLiteral("@@");
    // The appended space marks the end: it closes the last run and is never copied itself.
    const QString t = NormalizeDots(text + u' ');
    QString marked;
    marked.reserve(t.size() * 2);
    for (qsizetype f = 0; f + 1 < t.size(); ++f) {
        marked += t[f];
        if (IsChineseVoiceChar(t[f]) != IsChineseVoiceChar(t[f + 1]))
            marked += separator;
    }
    // This undoes the cut around a lone space between two runs of the same kind: "中 文" is marked
    // "中@@ @@文" and becomes "中 文".
    marked.replace(QStringLiteral("@@ @@"), QStringLiteral(" "));
    return marked.split(separator);
}
