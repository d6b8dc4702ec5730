/*
 * Works out the cell cursor's next cell, and any scrolling that goes with it, from one key and the
 * grid's measures. The result starts as the current cell, so a key with nowhere to go leaves row
 * and column as given.
 */
#include "wordbank/sheet/cell_navigation.h"

CellMove NavigateCell(CellKey key, bool control, int column, int row, const CellGrid& grid)
{
    CellMove move{column, row, 0, false};
    // An empty list gives 0 here, not -1, so Page Down and Ctrl+End cannot yield a negative row.
    const int lastRow = grid.rows > 0 ? grid.rows - 1 : 0;
    switch (key) {
    case CellKey::PageUp:
        move.row = row < grid.rowsPerPage ? 0 : row - grid.rowsPerPage;
        move.scrollRows = -grid.rowsPerPage;
        break;
    case CellKey::PageDown:
        move.row = row + grid.rowsPerPage < lastRow ? row + grid.rowsPerPage : lastRow;
        move.scrollRows = grid.rowsPerPage;
        break;
    case CellKey::Home:
        if (control)
            move.row = 0;
        else
            move.column = grid.fixedColumn + 1;
        break;
    case CellKey::End:
        if (control)
            move.row = lastRow;
        else
            move.column = grid.columns - 1;
        break;
    case CellKey::Up:
        if (row > 0)
            move.row = row - 1;
        break;
    case CellKey::Down:
        if (row < grid.rows - 1)
            move.row = row + 1;
        break;
    case CellKey::Left:
        if (grid.fixedColumn == -1) {
            if (column > 0)
                move.column = column - 1;
        } else if (column > grid.fixedColumn + 1) {
            move.column = column - 1;
        } else if (column == grid.fixedColumn + 1 && column != 0) {
            // With fixedColumn 0, Left in column 1 stays there and asks for the scroll.
            move.scrollLeft = true;
        }
        break;
    case CellKey::Right:
        if (column < grid.columns - 1)
            move.column = column + 1;
        break;
    }
    return move;
}
