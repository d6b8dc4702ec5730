// Where the cell cursor of the item list goes for a navigation key: a rule of
// the grid alone (rows, columns, rows per page), kept apart from the window.
#pragma once

enum class CellKey { PageUp, PageDown, Home, End, Up, Down, Left, Right };

struct CellGrid {
    int rows;         // rows in the list
    int columns;      // header columns
    int rowsPerPage;  // fully visible rows
    int fixedColumn;  // last column Home and Left do not enter; -1 none
};

struct CellMove {
    int column;
    int row;
    int scrollRows;     // rows to scroll the list by (Page Up/Down)
    bool scrollLeft;    // scroll left by the first column's width instead of moving
};

CellMove NavigateCell(CellKey key, bool control, int column, int row, const CellGrid& grid);
