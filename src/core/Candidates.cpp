#include "core/Candidates.h"

#include "core/NumberText.h"
#include "core/RandomSource.h"

#include <QSet>

#include <algorithm>
#include <unordered_set>

namespace Candidates {

QStringList numberRange(double minimum, double maximum, double step, const QString& excluded)
{
    QStringList out;
    if (!(maximum - minimum <= 10000) || !(maximum > minimum) || !(step >= 0.001))
        return out;
    std::unordered_set<double> skip;
    const auto entries = excluded.isEmpty() ? QList<QStringView>() : QStringView(excluded).split(u' ');
    for (QStringView entry : entries) {
        double v = Val(entry);
        if (v == 0)
            v = 0; // -0 and 0 are one value
        skip.insert(v);
    }
    out.reserve(qsizetype((maximum - minimum) / step) + 2);
    for (double x = minimum; x <= maximum; x += step) {
        const double key = x == 0 ? 0.0 : x;
        if (!skip.contains(key))
            out.append(NumberToText(x));
    }
    return out;
}

QStringList nonEmptyLines(const QString& text)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    for (QStringView line : QStringView(text).split(u"\r\n")) {
        if (!line.isEmpty())
            out.append(line.toString());
    }
    return out;
}

QString foldCase(const QString& s) { return s.toUpper(); }

void removeBlocked(QStringList& candidates, const QString& blocked)
{
    if (blocked.isEmpty() || candidates.isEmpty())
        return;
    QSet<QString> lines;
    for (QStringView line : QStringView(blocked).split(u"\r\n"))
        lines.insert(foldCase(line.toString()));
    candidates.removeIf([&](const QString& c) { return lines.contains(foldCase(c)); });
}

int countExcluded(const QString& excluded)
{
    if (excluded.isEmpty())
        return 0;
    return int(excluded.count(u' ')) + 1;
}

int countBlocked(const QString& blockedText)
{
    if (blockedText.isEmpty())
        return 0;
    return int(blockedText.count(QLatin1String("\r\n"))) + 1;
}

bool foundANumInItems(double numToBeFound, const QString& str, const bool* stop)
{
    for (QStringView entry : QStringView(str).split(u' ')) {
        if (stop && *stop)
            return false;
        if (Val(entry) == numToBeFound)
            return true;
    }
    return false;
}

void shuffle(QStringList& items)
{
    for (qsizetype i = items.size() - 1; i > 0; --i)
        items.swapItemsAt(i, RandomSource::index(i + 1));
}

} // namespace Candidates
