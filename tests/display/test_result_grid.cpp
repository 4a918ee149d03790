/*
 * Checks ResultGrid, the twelve-cell board that places each new result, scrolls by whole rows when
 * full and pages through earlier records. It also checks the FullScreenLayout sizes for the result
 * area and for pictures. filled(k) places records 1 to k in order, and numbers() reads back each
 * cell's record, with 0 meaning an empty cell. The expected values show rows of three cells.
 */
#include "display/FullScreenLayout.h"
#include "display/ResultGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::array<int, ResultGrid::CellCount> numbers(const ResultGrid& g)
{
    std::array<int, ResultGrid::CellCount> n{};
    for (int i = 0; i < ResultGrid::CellCount; ++i)
        n[i] = g.cell(i).record;
    return n;
}

ResultGrid filled(int count)
{
    ResultGrid g;
    for (int k = 1; k <= count; ++k)
        g.place(k);
    return g;
}

} // namespace

TEST(ResultGrid, ThirteenthResultScrollsOneRowAndLandsInCellNine)
{
    // Twelve results fill the grid and leave the cursor on cell 11. Result 13 moves everything up
    // one row, so cells hold 4 to 12 and 9 to 11 are free. 13 lands in cell 9, 14 and 15 follow,
    // and 16 scrolls again.
    ResultGrid g = filled(12);
    EXPECT_EQ(g.cursor(), 11);
    EXPECT_EQ(g.place(13), 9);
    EXPECT_EQ(numbers(g), (std::array<int, 12>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0}));
    EXPECT_EQ(g.place(14), 10);
    EXPECT_EQ(g.place(15), 11);
    EXPECT_EQ(g.place(16), 9);
    EXPECT_EQ(numbers(g), (std::array<int, 12>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0}));
}

TEST(ResultGrid, PreviousPageOnTheFirstPageEmptiesEveryCellAndNextThenDoesNothing)
{
    ResultGrid g = filled(5);
    // Paging back from a page that starts at record 1 empties every cell and sets the cursor to
    // -1; the next result starts again at cell 0.
    g.previousPage(5);
    EXPECT_EQ(numbers(g), (std::array<int, 12>{}));
    EXPECT_EQ(g.cursor(), -1);
    EXPECT_FALSE(g.nextPage(5));
    EXPECT_EQ(numbers(g), (std::array<int, 12>{}));
    // Paging back from an empty grid stays empty; a new result starts again at the first cell.
    g.previousPage(5);
    EXPECT_EQ(numbers(g), (std::array<int, 12>{}));
    EXPECT_EQ(g.place(6), 0);
}

TEST(ResultGrid, PagesBackAndForthWithinTheRecords)
{
    ResultGrid g = filled(30); // cells show 19..30 after scrolling
    EXPECT_EQ(g.cell(0).record, 19);
    // Each page back shows the twelve records before the first cell: from 19 it shows 7 to 18.
    // From 7 only six are earlier, and they fill cells 6 to 11 after six empty cells.
    g.previousPage(30);
    EXPECT_EQ(numbers(g), (std::array<int, 12>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_TRUE(g.cell(0).numbered);
    g.previousPage(30);
    EXPECT_EQ(numbers(g), (std::array<int, 12>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
    // A page with empty cells does not page on.
    EXPECT_FALSE(g.nextPage(30));
}

TEST(ResultGrid, NextPageStopsAtTheNewestRecordAndEmptiesCellsBeyondIt)
{
    ResultGrid g = filled(12);
    // nextPage(total) is false when the last cell already shows record total. With 20 records, it
    // shows 13 to 20, empties the rest and puts the cursor on cell 7.
    EXPECT_FALSE(g.nextPage(12)); // the last cell shows the newest record
    EXPECT_TRUE(g.nextPage(20));
    EXPECT_EQ(numbers(g), (std::array<int, 12>{13, 14, 15, 16, 17, 18, 19, 20, 0, 0, 0, 0}));
    EXPECT_EQ(g.cursor(), 7);
}

TEST(ResultGrid, PagingAfterUndosNeverNamesARecordThatIsGone)
{
    ResultGrid g = filled(24); // 13..24
    // Removing 24 and 23 empties cells 11 and 10, leaving the cursor on 9; paging with 22 records
    // never shows 23 or 24 again.
    g.remove(24);
    g.remove(23);
    EXPECT_EQ(g.cursor(), 9);
    g.previousPage(22); // first cell 13: records 1..12
    EXPECT_EQ(numbers(g), (std::array<int, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(g.nextPage(22));
    for (const ResultGrid::Cell& c : g.cells())
        EXPECT_LE(c.record, 22);
    EXPECT_EQ(g.cell(10).record, 0);
}

TEST(ResultGrid, AnUndoneResultLeavesItsCellAndTheNextTakesItsPlace)
{
    ResultGrid g = filled(3);
    // Removing a shown record frees its cell and moves the cursor back, so the next record takes
    // that cell.
    g.remove(3);
    EXPECT_EQ(g.cursor(), 1);
    EXPECT_EQ(g.place(3), 2);
    g.remove(99); // not shown: nothing changes
    EXPECT_EQ(numbers(g), (std::array<int, 12>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FullScreenLayout, DesignAreaWithoutAMarkedArea)
{
    // Without a marked area the result area scales with the screen: doubling the screen doubles
    // each number.
    EXPECT_EQ(FullScreenLayout::resultRect(QSize(1024, 768), std::nullopt), QRect(230, 173, 618, 182));
    EXPECT_EQ(FullScreenLayout::resultRect(QSize(2048, 1536), std::nullopt), QRect(460, 346, 1236, 364));
}

TEST(FullScreenLayout, MarkedAreaIsClampedToTheScreen)
{
    using A = FullScreenLayout::MarkedArea;
    const QSize s(1000, 500);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        A area;
        QRect expected;
    };
    // Negative left and top become 0, and width and height are cut at the screen edge (a left of
    // 0.8 of 1000 leaves 200). NaN, infinity, zero size or no room left give the design area.
    const Case cases[] = {
        {{0.1, 0.2, 0.5, 0.4}, QRect(100, 100, 500, 200)},
        {{-0.5, -1, 0.5, 0.5}, QRect(0, 0, 500, 250)},
        {{0.8, 0.9, 2, 3}, QRect(800, 450, 200, 50)},
        {{nan, 0.5, inf, nan}, FullScreenLayout::resultRect(s, std::nullopt)}, // no height: the design area
        {{1.5, 0, 0.5, 0.5}, FullScreenLayout::resultRect(s, std::nullopt)},   // no width left
        {{0, 0, 0, 0}, FullScreenLayout::resultRect(s, std::nullopt)},
    };
    for (const Case& c : cases) {
        const QRect r = FullScreenLayout::resultRect(s, c.area);
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(QRect(QPoint(0, 0), s).contains(r));
    }
}

TEST(FullScreenLayout, PictureFitsTheBoxKeepingItsProportions)
{
    // The box is 409×307. 800×300 is bound by width, 300×600 by height, and small pictures are
    // enlarged to fill it.
    EXPECT_EQ(FullScreenLayout::fitPicture(QSize(800, 300)), QSize(410, 154)); // wider than 4:3
    EXPECT_EQ(FullScreenLayout::fitPicture(QSize(300, 600)), QSize(154, 307)); // taller
    EXPECT_EQ(FullScreenLayout::fitPicture(QSize(40, 30)), QSize(409, 307));   // small ones grow
    EXPECT_TRUE(FullScreenLayout::fitPicture(QSize()).isEmpty());
}
