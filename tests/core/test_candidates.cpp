/*
 * Unit tests for the Candidates functions. They cover numeric ranges with exclusions, splitting
 * text into lines, removal of blocked names, counts, shuffle fairness, and limits on range size
 * and item length. Each test calls the functions directly on small inputs and compares exact
 * strings or counts. The shuffle test seeds RandomSource so its chi-square sum repeats from run to
 * run.
 */
#include "core/Candidates.h"
#include "core/NumberText.h"
#include "core/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace Candidates;

TEST(NumberRange, ExcludesListedNumbersInAscendingOrder)
{
    // From 1 to 60 with step 1 there are 60 values. Excluding 3 and 5 leaves 58, and at(2) is 4
    // because 3 is gone.
    const QStringList l = numberRange(1, 60, 1, QStringLiteral("3 5"));
    ASSERT_EQ(l.size(), 58);
    EXPECT_EQ(l.first(), QStringLiteral("1"));
    EXPECT_EQ(l.at(2), QStringLiteral("4"));
    EXPECT_EQ(l.last(), QStringLiteral("60"));
}

TEST(NumberRange, LimitsAndSteps)
{
    // Both ends are included, so 0..10000 gives 10001 values. A maximum of 10000.5, equal or
    // reversed limits, and a step of 0.0009 all give an empty list, while step 0.001 from 1 to 2
    // gives 1001 values.
    EXPECT_EQ(numberRange(0, 10000, 1, {}).size(), 10001);
    EXPECT_TRUE(numberRange(0, 10000.5, 1, {}).isEmpty());
    EXPECT_TRUE(numberRange(5, 5, 1, {}).isEmpty());
    EXPECT_TRUE(numberRange(6, 5, 1, {}).isEmpty());
    EXPECT_TRUE(numberRange(1, 5, 0.0009, {}).isEmpty());
    EXPECT_EQ(numberRange(1, 3, 0.5, {}).join(u','), QStringLiteral("1,1.5,2,2.5,3"));
    EXPECT_EQ(numberRange(1, 2, 0.001, {}).size(), 1001);
}

TEST(NumberRange, AccumulatedDoublesAreComparedExactly)
{
    // Adding 0.1 three times gives a double just above 0.3, so the excluded "0.3" leaves it in
    // place. Its text still reads "0.3".
    const QStringList l = numberRange(0, 1, 0.1, QStringLiteral("0.3"));
    ASSERT_GE(l.size(), 4);
    EXPECT_EQ(l.at(3), QStringLiteral("0.3")); // 0.30000000000000004 is not 0.3
}

TEST(NumberRange, EmptyOrNonNumericEntriesExcludeZero)
{
    // The two spaces in "1  2" hold an empty entry, which excludes 0, so 0, 1 and 2 go. "x"
    // likewise excludes 0, and an empty string excludes nothing.
    EXPECT_EQ(numberRange(0, 3, 1, QStringLiteral("1  2")).join(u','), QStringLiteral("3"));
    EXPECT_EQ(numberRange(0, 3, 1, QStringLiteral("x")).join(u','), QStringLiteral("1,2,3"));
    EXPECT_EQ(numberRange(0, 3, 1, QString()).join(u','), QStringLiteral("0,1,2,3"));
}

TEST(Lines, NonEmptyLinesKeepSpacesAndDuplicates)
{
    // Only blank lines go; surrounding spaces and repeated lines stay.
    const QStringList l = nonEmptyLines(QStringLiteral("\r\n 张三 \r\n\r\n李四\r\n李四"));
    EXPECT_EQ(l, (QStringList{QStringLiteral(" 张三 "), QStringLiteral("李四"), QStringLiteral("李四")}));
}

TEST(Blocked, RemovedIgnoringCase)
{
    QStringList c{QStringLiteral("Zhang San"), QStringLiteral("Zhang San"), QStringLiteral("li si")};
    removeBlocked(c, QStringLiteral("zhang san"));
    EXPECT_EQ(c, QStringList{QStringLiteral("li si")});
}

TEST(Counts, ExcludedAndBlocked)
{
    // countExcluded counts space-separated entries, empty ones included, so "3  5" counts 3.
    // countBlocked counts lines, and a trailing line break adds an empty last line, so "a\r\n"
    // counts 2.
    EXPECT_EQ(countExcluded(QString()), 0);
    EXPECT_EQ(countExcluded(QStringLiteral("3 5")), 2);
    EXPECT_EQ(countExcluded(QStringLiteral("3  5")), 3);
    EXPECT_EQ(countBlocked(QString()), 0);
    EXPECT_EQ(countBlocked(QStringLiteral("a\r\nb")), 2);
    EXPECT_EQ(countBlocked(QStringLiteral("a\r\n")), 2);
}

TEST(FoundANumInItems, MatchesNumericValues)
{
    // Entries are compared as numbers, so "5.0" matches 5 and the empty entry in "3  5" matches 0.
    // When the stop flag is true, no match is reported.
    EXPECT_TRUE(foundANumInItems(5, QStringLiteral("3 5.0 7")));
    EXPECT_FALSE(foundANumInItems(4, QStringLiteral("3 5 7")));
    EXPECT_TRUE(foundANumInItems(0, QStringLiteral("3  5")));
    const bool stop = true;
    EXPECT_FALSE(foundANumInItems(5, QStringLiteral("5"), &stop));
}

TEST(Shuffle, EveryOrderEquallyLikely)
{
    RandomSource::setSeed(12345);
    std::map<QString, int> seen;
    const int runs = 60000;
    for (int i = 0; i < runs; ++i) {
        QStringList l{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        shuffle(l);
        ++seen[l.join(QString())];
    }
    ASSERT_EQ(seen.size(), 6u);
    double chi2 = 0;
    for (const auto& [order, n] : seen) {
        // Each of the six orders is expected 60000 / 6 = 10000 times. The sum adds each squared
        // deviation divided by that expected count.
        const double e = runs / 6.0;
        chi2 += (n - e) * (n - e) / e;
    }
    EXPECT_LT(chi2, 20.5); // 5 degrees of freedom, p = 0.001
}

TEST(Bounds, RangeCountIsKnownWithoutMakingTheValues)
{
    struct Case
    {
        double minimum, maximum, step;
    };
    for (const Case& c : {Case{1, 60, 1}, Case{0, 1, 0.1}, Case{-5, 5, 0.25}, Case{0, 10, 3}, Case{5, 1, 1},
                          Case{0, 20000, 1}, Case{0, 1, 0.0001}}) {
        // The count must be within one of the real list's size, and both must agree on emptiness.
        // The reversed case 5, 1, 1 is empty in both.
        const qint64 made = Candidates::numberRange(c.minimum, c.maximum, c.step, {}).size();
        const qint64 counted = Candidates::numberRangeCount(c.minimum, c.maximum, c.step);
        EXPECT_LE(std::abs(made - counted), 1) << c.minimum << " " << c.maximum << " " << c.step;
        EXPECT_EQ(made == 0, counted == 0);
    }
    // What the limits allow at most, counted at once.
    EXPECT_GT(Candidates::numberRangeCount(0, 10000, 0.001), Candidates::MaxCandidates);
}

TEST(Bounds, LongItemsAreCutNeverEmptiedNorSplitInsideACharacter)
{
    const QString emoji = QStringLiteral("😀"); // two UTF-16 units
    QStringList items{QStringLiteral("张三"), QString(5000, u'长'), QString(999, u'a') + emoji + QStringLiteral("b"),
                      QString(1000, u'x')};
    const QList<qsizetype> cut = Candidates::cutLongItems(items);
    // Items longer than 1000 UTF-16 units are cut to 1000. Item 3 is exactly 1000 and stays as it
    // is. The returned list holds 1-based positions, so the second and third items give 2 and 3.
    EXPECT_EQ(cut, (QList<qsizetype>{2, 3}));
    EXPECT_EQ(items[0], QStringLiteral("张三"));
    EXPECT_EQ(items[1], QString(1000, u'长'));
    EXPECT_EQ(items[2], QString(999, u'a')); // the pair would have been split: it goes whole
    EXPECT_EQ(items[3], QString(1000, u'x'));
    EXPECT_TRUE(Candidates::itemsCutText(QStringLiteral("a.txt"), cut).contains(QStringLiteral("第 2、3 行")));
}
