#pragma once

#include "sources/MultiBatchSettings.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The rules of a batch draw that need no window: reading the counts, checking them against the
// candidates, and the wait before each item.
namespace BatchRules {

// The numeric value of a text rounded to the nearest integer (halves to even) and held within
// the 32-bit (or 16-bit) range: a text without a number gives 0, "1e10" gives the largest value.
qint32 toInt32(QStringView text);
qint16 toInt16(QStringView text);

// The wait choices of the panel, in the order of their buttons.
enum class Wait { OneSecond = 0, TwoSeconds = 1, ThreeSeconds = 2, Random = 3, Instant = 4 };
inline constexpr int WaitChoiceCount = 5;
// Captions of the wait buttons.
QString waitCaption(int index);
// Seconds of flashing before an item is confirmed; the random choice takes 1 to 14 from unit, a
// number in [0, 1). An index outside the buttons counts as the first.
int waitSeconds(int index, double unit);

// Items per line of the results text: the typed value rounded up, at least 1.
qint32 lineWidth(QStringView text);

// Progress of item k of n in percent, 0 to 100.
int progressPercent(qint64 k, qint64 n);

} // namespace BatchRules

// One batch of a run: its name ("" for the single batch) and how many items it draws. A group of a
// multi-group run also has its heading line and its place among the groups.
struct BatchPart
{
    BatchPart() = default;
    BatchPart(QString name_, qint32 count_, QString heading_ = {}, int group_ = -1)
        : name(std::move(name_)), count(count_), heading(std::move(heading_)), group(group_)
    {
    }

    QString name;
    qint32 count = 0;
    QString heading; // the line before the group's items; "" gives the batch name and "："
    int group = -1;

    friend bool operator==(const BatchPart&, const BatchPart&) = default;
};

// What a batch command draws, with its counts read once at the start.
struct BatchPlan
{
    // Multi: named batches from one candidate list; Groups: each part from its own candidate list.
    enum class Kind { Single, Multi, Groups };
    Kind kind = Kind::Single;
    QList<BatchPart> parts;
    qint32 perLine = 1; // items per line of the results text (the typed value rounded up, at least 1)

    qint64 total() const;

    // Error messages of the checks, exactly as the user sees them.
    using Result = std::variant<BatchPlan, QString>;

    // The single batch: count and items per line as typed, against the candidates there are now.
    static Result single(QStringView countText, QStringView perLineText, qint64 candidates);
    // The multi-batch: the ticked rows in index order; items per line as typed.
    static Result multi(const BatchRows& rows, QStringView perLineText, qint64 candidates);
};
