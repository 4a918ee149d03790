/*
 * Matches window titles against ordered title parts; this activateFirst finds and raises nothing.
 */
#include "display/PresentationWindowFinder.h"

bool PresentationWindowFinder::activateFirst(const QStringList& titleParts)
{
    Q_UNUSED(titleParts);
    return false;
}

QStringList PresentationWindowFinder::slideShowTitleParts()
{
    return {QStringLiteral("PowerPoint 幻灯片放映"), QStringLiteral("Microsoft PowerPoint"),
            QStringLiteral("LibreOffice Impress")};
}

int PresentationWindowFinder::findTitle(const QStringList& titles, const QStringList& titleParts)
{
    for (const QString& part : titleParts) {
        if (part.isEmpty())
            continue;
        const QString wanted = part.toUpper();
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // Parts form the outer loop, so an earlier part wins: with the titles LibreOffice
            // Impress and Microsoft PowerPoint and the default parts, 1 is returned.
            if (titles[i].toUpper().contains(wanted))
                return int(i);
        }
    }
    return -1;
}
