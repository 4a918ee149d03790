/*
 * Turns the typed texts of a batch draw into counts. Each text is read with Val and rounded into
 * range. The counts are checked against the number of candidates, giving either a plan or the
 * exact message the user sees. single and multi share the rounding, the shortage message and
 * lineWidth. The free functions cover the wait before each item and the progress percentage.
 */
#include "sources/BatchPlan.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <typename Int> Int roundSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v); // halves to the even neighbour
    if (r >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (r <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(r);
}

QString shortage(qint64 wanted, const QString& advice)
{
    // The wanted count, then the advice on a new CRLF line.
    return QStringLiteral("候选列表中数量已经不足") + QString::number(wanted) + QStringLiteral("！\r\n") + advice;
}

} // namespace

namespace BatchRules {

qint32 toInt32(QStringView text)
{
    return roundSaturated<qint32>(Val(text));
}

qint16 toInt16(QStringView text)
{
    return roundSaturated<qint16>(Val(text));
}

QString waitCaption(int index)
{
    // Follows the order of the Wait enumerators; any other index gives an empty caption.
    static const char16_t* captions[WaitChoiceCount] = {u"1秒", u"2秒", u"3秒", u"随机（1-15秒）", u"瞬间"};
    return index >= 0 && index < WaitChoiceCount ? QString::fromUtf16(captions[index]) : QString();
}

int waitSeconds(int index, double unit)
{
    // Casting an out-of-range index gives no named enumerator, so the default branch returns 1.
    switch (Wait(index)) {
    case Wait::TwoSeconds:
        return 2;
    case Wait::ThreeSeconds:
        return 3;
    case Wait::Random:
        // unit 0 gives int(0)+1 = 1, and unit 0.99 gives int(13.86)+1 = 14. The clamp keeps a unit
        // outside [0, 1) within 1 to 14.
        return std::clamp(int(unit * 14) + 1, 1, 14);
    case Wait::Instant:
        return 0;
    case Wait::OneSecond:
    default:
        return 1;
    }
}

// The line ends once its count reaches the typed value, compared as a real number.
qint32 lineWidth(QStringView text)
{
    // The value is rounded up before the saturated rounding: "2.1" gives 3, and "0.5" gives 1.
    // Zero, a negative value or a text without a number gives 1.
    return std::max<qint32>(1, roundSaturated<qint32>(std::ceil(Val(text))));
}

int progressPercent(qint64 k, qint64 n)
{
    if (n <= 0)
        return 100;
    // Integer division truncates, so item 1 of 3 gives 33. An n of zero or less gives 100.
    return int(std::clamp<qint64>(k * 100 / n, 0, 100));
}

} // namespace BatchRules

qint64 BatchPlan::total() const
{
    // The sum is kept in 64 bits, so many 32-bit counts added together stay exact.
    qint64 sum = 0;
    for (const BatchPart& p : parts)
        sum += p.count;
    return sum;
}

BatchPlan::Result BatchPlan::single(QStringView countText, QStringView perLineText, qint64 candidates)
{
    const qint32 count = BatchRules::toInt32(countText);
    const qint32 perLine = BatchRules::toInt32(perLineText);
    // The rounded values are checked: "0.4" rounds to 0 and is refused, while "0.6" rounds to 1
    // and passes.
    if (count <= 0 || perLine <= 0)
        return QStringLiteral("必须设置一个大于等于1的整数！");
    if (candidates < count)
        return shortage(count, QStringLiteral("清除被屏蔽了的名单？重置候选列表？"));
    BatchPlan plan;
    plan.kind = Kind::Single;
    // The width is read again from the text rather than from perLine: "1.2" passes the check as 1
    // yet gives a width of 2.
    plan.perLine = BatchRules::lineWidth(perLineText);
    plan.parts.append({QString(), count});
    return plan;
}

BatchPlan::Result BatchPlan::multi(const BatchRows& rows, QStringView perLineText, qint64 candidates)
{
    BatchPlan plan;
    plan.kind = Kind::Multi;
    for (const BatchRow& row : rows) {
        if (!row.ticked)
            continue;
        // Unticked rows are skipped. The first ticked row with a count below 1 stops the loop with
        // its message, and later rows are not read.
        const qint32 count = BatchRules::toInt32(row.count);
        if (count < 1)
            return QStringLiteral("各批次的数量必须大于等于1！");
        plan.parts.append({row.name, count});
    }
    if (plan.parts.isEmpty())
        return QStringLiteral("您至少要勾选一个批次！");
    const qint64 sum = plan.total();
    // The total of all ticked rows is compared only after every row has been read.
    if (candidates < sum)
        return shortage(sum, QStringLiteral("清除被屏蔽了的名单？重置候选列表？减少某批次的数量？"));
    // A width below 1 puts every item on its own line; the multi-batch has no message for it.
    plan.perLine = BatchRules::lineWidth(perLineText);
    return plan;
}
