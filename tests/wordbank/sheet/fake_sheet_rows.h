// The sheet page's list as a table of cells, recording the messages shown.
#pragma once

#include <array>
#include <vector>

#include "wordbank/sheet/memory_item.h"

// Stands in for the list control so that sheet code can run without a window: rows of three texts
// are held in memory, and message ids are kept in the order shown.
class CFakeSheetRows : public ISheetRows {
public:
    explicit CFakeSheetRows(int rows = 20) : cells(static_cast<size_t>(rows)) {}

    std::vector<std::array<CString, 3>> cells;
    std::vector<UINT> messages;

    int RowCount() const override { return static_cast<int>(cells.size()); }
    void AppendRow() override { cells.emplace_back(); }
    void SetCellText(int row, int column, const CString& text) override
    {
        // Both lookups are range-checked, so a wrong row or column throws instead of writing
        // outside the table.
        cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
    }
    void ShowMessageId(UINT id) override { messages.push_back(id); }

    std::wstring Cell(int row, int column) const
    {
        return cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    }
};
