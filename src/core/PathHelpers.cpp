/*
 * Small path and file-name helpers. Each works on the text alone, except CreatePath, which makes
 * folders through QDir.
 */
#include "core/PathHelpers.h"

#include <QDir>

void CreatePath(const QString& path)
{
    // Nothing is made for an empty path.
    if (path.isEmpty())
        return;
    QDir().mkpath(path);
}

QString CleanFileName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            c = u'-';
            break;
        default:
            break;
        }
    }
    return out;
}

QString StripExtension(const QString& name)
{
    // Only the first dot counts: "a.b.txt" gives "a". ".profile" keeps its whole name, because its
    // dot is at position 0.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 1)
        return name.left(dot);
    return name;
}

QString TrimFixedText(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0) {
        const char16_t c = text[n - 1].unicode();
        // 0xF8F5 is what the code page's lone byte 255 decodes to.
        if (c == u' ' || c == 0 || c == 0x00FF || c == 0xF8F5)
            --n;
        else
            break;
    }
    // The scan stops at the first other character from the end, so padding characters inside the
    // text stay.
    return text.left(n);
}
