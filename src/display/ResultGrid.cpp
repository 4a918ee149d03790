/*
 * Keeps twelve cells of record numbers and a cursor on the last filled cell. place() sets the
 * cursor directly; every other change recomputes it by scanning back from the end.
 */
#include "display/ResultGrid.h"

int ResultGrid::place(int record)
{
    int index = m_cursor + 1;
    // When the grid is full, the rows shift up one, the last row empties, and the record goes to
    // its first cell: cursor 11 gives index 9.
    if (index >= CellCount) {
        for (int i = 0; i < CellCount - Columns; ++i)
            m_cells[i] = m_cells[i + Columns];
        for (int i = CellCount - Columns; i < CellCount; ++i)
            m_cells[i] = Cell{};
        index = CellCount - Columns;
    }
    m_cells[index] = Cell{record, false};
    m_cursor = index;
    return index;
}

void ResultGrid::previousPage(int recordCount)
{
    const int first = m_cells[0].record;
    for (int i = 0; i < CellCount; ++i) {
        // If the first cell shows 13, the cells show records 1 to 12. An empty first cell (0)
        // gives negatives, so every cell empties.
        const int shown = first + i - CellCount;
        m_cells[i] = shown >= 1 && shown <= recordCount ? Cell{shown, true} : Cell{};
    }
    setCursorToLastFilled();
}

bool ResultGrid::nextPage(int recordCount)
{
    for (const Cell& c : m_cells) {
        if (c.record <= 0)
            return false;
    }
    if (m_cells[CellCount - 1].record >= recordCount)
        return false;
    for (Cell& c : m_cells) {
        const int shown = c.record + CellCount;
        c = shown <= recordCount ? Cell{shown, true} : Cell{};
    }
    setCursorToLastFilled();
    return true;
}

void ResultGrid::remove(int record)
{
    for (Cell& c : m_cells) {
        if (c.record == record)
            c = Cell{};
    }
    setCursorToLastFilled();
}

void ResultGrid::clear()
{
    m_cells.fill(Cell{});
    m_cursor = -1;
}

void ResultGrid::setCursorToLastFilled()
{
    m_cursor = -1;
    for (int i = CellCount - 1; i >= 0; --i) {
        if (m_cells[i].record > 0) {
            m_cursor = i;
            return;
        }
    }
}
