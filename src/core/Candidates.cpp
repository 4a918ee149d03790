/*
 * Builds and filters the candidate lists. A number range is stepped from minimum to maximum, minus
 * excluded values; file lines are split on CRLF with empty lines dropped, over-long items are cut,
 * and blocked names are removed ignoring case. The count helpers and message builders report the
 * sizes and limits to the user, and shuffle reorders the final list in place.
 */
#include "core/Candidates.h"

#include "core/NumberText.h"
#include "core/RandomSource.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <unordered_set>

namespace Candidates {

QStringList numberRange(double minimum, double maximum, double step, const QString& excluded)
{
    QStringList out;
    // The comparisons are negated so that NaN also fails; a span of at most 10000 with a step of
    // at least 0.001 bounds the range to about ten million values.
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
    // The two extra slots cover the last value plus the drift of the accumulated step.
    out.reserve(qsizetype((maximum - minimum) / step) + 2);
    // From 1 to 2 with step 0.5 this yields 1, 1.5 and 2; excluded values must match the
    // accumulated x exactly.
    for (double x = minimum; x <= maximum; x += step) {
        const double key = x == 0 ? 0.0 : x;
        if (!skip.contains(key))
            out.append(NumberToText(x));
    }
    return out;
}

qint64 numberRangeCount(double minimum, double maximum, double step)
{
    if (!(maximum - minimum <= 10000) || !(maximum > minimum) || !(step >= 0.001))
        return 0;
    // The loop of numberRange accumulates the step; the count it reaches is within one of this.
    return qint64((maximum - minimum) / step) + 1;
}

QList<qsizetype> cutLongItems(QStringList& items)
{
    QList<qsizetype> cut;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString& item = items[i];
        if (item.size() <= MaxItemChars)
            continue;
        qsizetype keep = MaxItemChars;
        // Keeps one character fewer when the cut would split a surrogate pair; the cut rows are
        // recorded counting from 1.
        if (item[keep - 1].isHighSurrogate())
            --keep;
        item.truncate(keep);
        item.squeeze();
        cut.append(i + 1);
    }
    return cut;
}

namespace {
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}
} // namespace

QString tooManyNumbersText(double minimum, double maximum, double step, qint64 count)
{
    return QStringLiteral("数字范围 %1 到 %2、步长 %3 共有 %4 个数，超过了 %5 个的上限，候选列表没有生成。"
                          "请缩小范围或加大步长。")
        .arg(NumberToText(minimum), NumberToText(maximum), NumberToText(step))
        .arg(count)
        .arg(MaxCandidates);
}

QString tooManyItemsText(const QString& source, qsizetype count)
{
    return QStringLiteral("“%1”共有 %2 行，超过了 %3 行的上限，没有载入。请把它拆成几个较小的文件。")
        .arg(source)
        .arg(count)
        .arg(MaxCandidates);
}

QString fileTooBigText(const QString& path, qint64 bytes, qint64 limit)
{
    return QStringLiteral("文件“%1”有 %2，超过了 %3 的上限，没有载入。请把它拆成几个较小的文件。")
        .arg(QDir::toNativeSeparators(path), megabytes(bytes), megabytes(limit));
}

QString itemsCutText(const QString& source, const QList<qsizetype>& lines)
{
    QStringList numbers;
    // At most ten row numbers are listed, followed by a total when there are more.
    for (qsizetype i = 0; i < lines.size() && i < 10; ++i)
        numbers.append(QString::number(lines[i]));
    if (lines.size() > 10)
        numbers.append(QStringLiteral("等共 %1 行").arg(lines.size()));
    return QStringLiteral("“%1”中第 %2 行超过 %3 个字，不像是一个名字，只取了前 %3 个字作为候选。")
        .arg(source, numbers.join(u'、'))
        .arg(MaxItemChars);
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
    // Both sides are upper-cased, so blocking "anna" also removes "Anna".
    for (QStringView line : QStringView(blocked).split(u"\r\n"))
        lines.insert(foldCase(line.toString()));
    candidates.removeIf([&](const QString& c) { return lines.contains(foldCase(c)); });
}

int countExcluded(const QString& excluded)
{
    if (excluded.isEmpty())
        return 0;
    // Entries are separated by single spaces: "1 2 3" counts 3.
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
        // The flag is read before each entry, so the caller can end a long search early; a stopped
        // search returns false.
        if (stop && *stop)
            return false;
        if (Val(entry) == numToBeFound)
            return true;
    }
    return false;
}

void shuffle(QStringList& items)
{
    // Walks from the last item down, swapping each with the item at RandomSource::index(i + 1).
    for (qsizetype i = items.size() - 1; i > 0; --i)
        items.swapItemsAt(i, RandomSource::index(i + 1));
}

} // namespace Candidates
