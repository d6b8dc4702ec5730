// A report list that draws every cell itself and behaves like a small grid:
// a cell cursor moved by the mouse and the navigation keys, and button-like
// cells outside column 1 that look pressed while the left button holds them.
// The list needs the owner-draw-fixed style; its parent reflects the drawing.
#pragma once

#include "platform/ui/listctrl.h"

class COwnerListCtrl : public CListCtrl {
public:
    ~COwnerListCtrl() override;

    // Scrolls the list so the cell is wholly visible and repaints it; a column
    // of -1 means the cursor cell.
    void EnsureCellVisible(int col, int row);
    // Moves the cursor, repainting the old and the new cell.
    void SetCursorCell(int col, int row);
    // Sets the cursor and the fixed column without repainting.
    void SetCursorState(int col, int row, int fixedCol);

    int m_nCurCol = 0;
    int m_nCurRow = 0;
    int m_nFixedCol = -1;
    int m_bPressed = 0;
    int m_bPressedShown = 0;
    int m_nPressedCol = -1;
    int m_nPressedRow = -1;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    // The cell's label rectangle in client coordinates; column 0 reaches
    // 2 pixels further left, over the list's own margin.
    RECT CellRect(int col, int row) const;
    // Repaints a cell at once.
    void RepaintCell(int col, int row);
    // The cell under a point of the mouse message's lParam; row -1 when none.
    int CellAt(LPARAM point, int& col) const;

    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnFocusChange(WPARAM wParam, LPARAM lParam);

private:
    void DrawCell(HDC dc, int col, int row, bool focused);
};
