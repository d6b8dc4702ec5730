// Where the item list's cell cursor goes for each navigation key, on a grid
// of 20 rows, 3 columns and 15 rows a page.
#include <gtest/gtest.h>

#include "wordbank/sheet/cell_navigation.h"

namespace {

// Runs single key presses through the navigation function and compares the resulting column, row
// and scroll amount. The function gets the key, the current cell and the grid, and hands back a
// move, so each case stands alone.
TEST(CellNavigation, KeysMoveTheCursorAndScrollByPages)
{
    // The last number is the fixed column; -1 means there is none, so Home and Left can reach
    // column 0.
    const CellGrid grid{20, 3, 15, -1};
    const struct {
        const char* name;
        CellKey key;
        bool control;
        int col, row;
        int wantCol, wantRow, wantScroll;
    } cases[] = {
        {"page down from the top", CellKey::PageDown, false, 1, 0, 1, 15, 15},
        {"page down again stops at the last row", CellKey::PageDown, false, 1, 15, 1, 19, 15},
        {"page up within the first page", CellKey::PageUp, false, 1, 14, 1, 0, -15},
        {"page up", CellKey::PageUp, false, 1, 19, 1, 4, -15},
        {"home", CellKey::Home, false, 2, 7, 0, 7, 0},
        {"control home keeps the column", CellKey::Home, true, 2, 7, 2, 0, 0},
        {"end", CellKey::End, false, 0, 7, 2, 7, 0},
        {"control end", CellKey::End, true, 0, 7, 0, 19, 0},
        {"up at the top", CellKey::Up, false, 0, 0, 0, 0, 0},
        {"down at the bottom", CellKey::Down, false, 0, 19, 0, 19, 0},
        {"left at the first column", CellKey::Left, false, 0, 3, 0, 3, 0},
        {"right at the last column", CellKey::Right, false, 2, 3, 2, 3, 0},
    };
    // The cursor is clamped but the scroll is not: page down from row 15 would reach 30 and stops
    // at 19, yet still asks for 15 rows.
    for (const auto& c : cases) {
        const CellMove move = NavigateCell(c.key, c.control, c.col, c.row, grid);
        EXPECT_EQ(move.column, c.wantCol) << c.name;
        EXPECT_EQ(move.row, c.wantRow) << c.name;
        EXPECT_EQ(move.scrollRows, c.wantScroll) << c.name;
        EXPECT_FALSE(move.scrollLeft) << c.name;
    }
}

TEST(CellNavigation, AFixedColumnStopsHomeAndLeft)
{
    // With column 0 fixed, column 1 is the leftmost the cursor may enter.
    const CellGrid grid{20, 3, 15, 0};
    EXPECT_EQ(NavigateCell(CellKey::Home, false, 2, 5, grid).column, 1);
    EXPECT_EQ(NavigateCell(CellKey::Left, false, 2, 5, grid).column, 1);
    // At the first free column the list scrolls left instead.
    const CellMove atEdge = NavigateCell(CellKey::Left, false, 1, 5, grid);
    EXPECT_EQ(atEdge.column, 1);
    EXPECT_TRUE(atEdge.scrollLeft);
}

TEST(CellNavigation, AnEmptyListKeepsTheCursorAtTheTop)
{
    // With no rows the last row works out as -1; the cursor has to stay at 0 instead.
    const CellGrid grid{0, 3, 15, -1};
    EXPECT_EQ(NavigateCell(CellKey::PageDown, false, 1, 0, grid).row, 0);
    EXPECT_EQ(NavigateCell(CellKey::End, true, 1, 0, grid).row, 0);
    EXPECT_EQ(NavigateCell(CellKey::Down, false, 1, 0, grid).row, 0);
}

}  // namespace
