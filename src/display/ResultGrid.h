#pragma once

#include <array>

// The picture grid of the full-screen batch display: 12 cells, 3 columns by 4 rows, each showing one
// record (by its number, 0 for an empty cell). Results fill the cells in order; the thirteenth scrolls
// the grid up by one row and lands in the first cell of the last row. Paging shows earlier or later
// records twelve at a time; a paged cell is marked so that its text carries the record number.
class ResultGrid
{
public:
    static constexpr int Columns = 3;
    static constexpr int Rows = 4;
    static constexpr int CellCount = Columns * Rows;

    struct Cell
    {
        int record = 0;        // record number shown, 0 when empty
        bool numbered = false; // shown by paging: the text is followed by the number
        bool operator==(const Cell&) const = default;
    };

    const std::array<Cell, CellCount>& cells() const { return m_cells; }
    const Cell& cell(int index) const { return m_cells[index]; }
    // The last filled cell, -1 when the grid is empty.
    int cursor() const { return m_cursor; }

    // Places a record after the last filled cell (scrolling one row when full); the cell it went to.
    int place(int record);
    // Previous page: with d the record of the first cell, cell i shows record d + i - 12 when that
    // is between 1 and recordCount, else it is emptied.
    void previousPage(int recordCount);
    // Next page: every cell moves on by 12 records (beyond recordCount empty). Nothing happens, and
    // false is returned, when a cell is empty or the last cell already shows the newest record.
    bool nextPage(int recordCount);
    // A record taken back leaves the grid; a later record may take its number again.
    void remove(int record);
    void clear();

private:
    void setCursorToLastFilled();

    std::array<Cell, CellCount> m_cells{};
    int m_cursor = -1;
};
