/*
 * Turns dotted version texts into lists of numbers and orders them, so the updater can tell
 * whether an offered version is newer than its own. parse rejects any text outside the accepted
 * shape, compare pads the shorter list with zeros, and isNewer combines the two.
 */
#include "updater/VersionNumber.h"

namespace VersionNumber {

std::optional<QList<int>> parse(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.isEmpty() || parts.size() > 4)
        return std::nullopt;
    QList<int> numbers;
    for (QStringView part : parts) {
        // Nine digits at most keep the running value within int, because 999999999 is below
        // 2147483647, so the accumulation below cannot overflow.
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        int value = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        numbers.append(value);
    }
    return numbers;
}

int compare(const QList<int>& a, const QList<int>& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool isNewer(QStringView candidate, QStringView current)
{
    const auto c = parse(candidate);
    if (!c)
        return false;
    const auto own = parse(current);
    // A program that cannot read its own version takes any readable one as newer.
    return !own || compare(*c, *own) > 0;
}

} // namespace VersionNumber
