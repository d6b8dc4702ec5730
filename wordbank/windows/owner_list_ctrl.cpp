/*
 * Keeps a cell cursor and a held-button state in member fields and draws each cell from them.
 * Mouse and key handlers change the fields first and then repaint the cells concerned, since
 * drawing looks at nothing but the current state. NavigateCell works out where a key leads, while
 * this class does the scrolling, and EnsureCellVisible brings the target cell fully into view.
 * Column 1 is the plain value column; the others have button-like faces and take the mouse capture
 * while held.
 */
#include "wordbank/windows/owner_list_ctrl.h"

#include <windowsx.h>

#include "platform/ui/gdi.h"
#include "wordbank/sheet/cell_navigation.h"

COwnerListCtrl::~COwnerListCtrl() = default;

const CMessageMap* COwnerListCtrl::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&COwnerListCtrl::OnLButtonDown>(WM_LBUTTONDOWN),
        OnMessage<&COwnerListCtrl::OnKeyDown>(WM_KEYDOWN),
        OnMessage<&COwnerListCtrl::OnFocusChange>(WM_SETFOCUS),
        OnMessage<&COwnerListCtrl::OnFocusChange>(WM_KILLFOCUS),
        OnMessage<&COwnerListCtrl::OnMouseMove>(WM_MOUSEMOVE),
        OnMessage<&COwnerListCtrl::OnLButtonUp>(WM_LBUTTONUP),
    };
    static const CMessageMap map(entries, CListCtrl::GetMessageMap());
    return &map;
}

RECT COwnerListCtrl::CellRect(int col, int row) const
{
    RECT rect{};
    GetSubItemRect(row, col, LVIR_LABEL, rect);
    if (col == 0)
        rect.left -= 2;
    return rect;
}

void COwnerListCtrl::RepaintCell(int col, int row)
{
    // Skips the unset position -1, which the pressed-cell fields start with.
    if (row < 0 || col < 0)
        return;
    RECT rect = CellRect(col, row);
    // RDW_UPDATENOW paints before the call returns. OnMouseMove relies on this, because it changes
    // m_bPressed just for the length of one repaint.
    RedrawWindow(&rect, RDW_INVALIDATE | RDW_UPDATENOW);
}

int COwnerListCtrl::CellAt(LPARAM point, int& col) const
{
    return SubItemHitTest(POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}, col);
}

void COwnerListCtrl::DrawItem(DRAWITEMSTRUCT* item)
{
    const int row = static_cast<int>(item->itemID);
    const bool focused = ::GetFocus() == m_hWnd;
    // The grey pen stays selected for the whole row and draws the grid lines of column 1 in
    // DrawCell.
    CPen grey(PS_SOLID, 1, ::GetSysColor(COLOR_GRAYTEXT));
    CSelectedObject pen(item->hDC, grey);
    const int columns = GetColumnCount();
    for (int col = 0; col < columns; ++col)
        DrawCell(item->hDC, col, row, focused);
}

void COwnerListCtrl::DrawCell(HDC hdc, int col, int row, bool focused)
{
    CDC dc(hdc);
    RECT rect = CellRect(col, row);
    const bool cursor = col == m_nCurCol && row == m_nCurRow;
    const bool held = m_bPressed && col == m_nPressedCol && row == m_nPressedRow;
    const bool buttonLike = col != 1;
    COLORREF text, background;
    // The cursor test comes first, so a held cell that is also the cursor is drawn in highlight
    // colours.
    if (cursor) {
        text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        background = ::GetSysColor(COLOR_HIGHLIGHT);
        dc.FillSolidRect(rect, background);
    } else if (held) {
        text = GetTextColor();
        background = ::GetSysColor(COLOR_BTNFACE);
        dc.DrawFrameControl(rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT);
    } else {
        text = GetTextColor();
        background = ::GetSysColor(buttonLike ? COLOR_BTNFACE : COLOR_WINDOW);
        dc.FillSolidRect(rect, background);
    }
    const COLORREF oldText = dc.SetTextColor(text);
    const COLORREF oldBackground = dc.SetBkColor(background);

    RECT textRect = rect;
    textRect.left += 2;
    // Item values are data, never mnemonics: an ASCII "&" stays visible.
    dc.DrawText(GetItemText(row, col).c_str(), textRect, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The edge goes on last so the text's background does not cover it.
    if (!cursor && !held && buttonLike)
        dc.Draw3dRect(rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), RGB(0, 0, 0));

    // Right and bottom edges of a rectangle are exclusive, so they move in by one to hit the last
    // pixels. LineTo leaves out its end point, hence the + 1: for a cell from 0 to 100 the line
    // runs to 100 and covers pixels 0 to 99.
    rect.right -= 1;
    rect.bottom -= 1;
    if (col == 1) {
        dc.MoveTo(rect.left, rect.bottom);
        dc.LineTo(rect.right + 1, rect.bottom);
        dc.MoveTo(rect.right, rect.top);
        dc.LineTo(rect.right, rect.bottom + 1);
    }
    if (cursor && focused)
        dc.DrawFocusRect(rect);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBackground);
}

LRESULT COwnerListCtrl::OnLButtonDown(WPARAM, LPARAM lParam)
{
    int col = -1;
    const int row = CellAt(lParam, col);
    // A click outside the cells leaves the cursor and the focus alone and skips the control's own
    // handling.
    if (row < 0)
        return 0;
    const int oldCol = m_nCurCol;
    const int oldRow = m_nCurRow;
    m_nCurCol = col;
    m_nCurRow = row;
    if (col != 1) {
        m_nPressedCol = col;
        m_nPressedRow = row;
        m_bPressed = 1;
    } else {
        m_bPressed = 0;
    }
    // The cursor fields already hold the new cell, so this draws the old one without the
    // highlight. The new cell is repainted separately below because EnsureCellVisible returns
    // without painting when no scrolling is needed.
    RepaintCell(oldCol, oldRow);
    EnsureCellVisible(col, row);
    RepaintCell(col, row);
    SetFocus();
    // The capture brings the button release here even when the mouse has left the list. Returning
    // without Default keeps the control's own click processing away from button-like cells.
    if (m_bPressed) {
        ::SetCapture(m_hWnd);
        return 0;
    }
    return Default();
}

LRESULT COwnerListCtrl::OnMouseMove(WPARAM, LPARAM lParam)
{
    if (m_bPressed) {
        int col = -1;
        const int row = CellAt(lParam, col);
        const bool over = row == m_nPressedRow && col == m_nPressedCol;
        if (over && !m_bPressedShown) {
            RepaintCell(m_nPressedCol, m_nPressedRow);
            m_bPressedShown = 1;
        } else if (!over && m_bPressedShown) {
            // Clearing the flag around the repaint draws the cell as released, and setting it
            // again keeps the hold alive, so moving back over the cell can show it as pressed once
            // more.
            m_bPressed = 0;
            RepaintCell(m_nPressedCol, m_nPressedRow);
            m_bPressedShown = 0;
            m_bPressed = 1;
        }
    }
    return Default();
}

LRESULT COwnerListCtrl::OnLButtonUp(WPARAM, LPARAM)
{
    if (m_bPressed) {
        ::ReleaseCapture();
        // Cleared before the repaint, so that the cell is drawn in its released look.
        m_bPressed = 0;
        m_bPressedShown = 0;
        RepaintCell(m_nPressedCol, m_nPressedRow);
    }
    return Default();
}

LRESULT COwnerListCtrl::OnFocusChange(WPARAM, LPARAM)
{
    // The focus rectangle belongs to the cursor cell alone, so no other cell changes its look with
    // the focus.
    RepaintCell(m_nCurCol, m_nCurRow);
    return 0;
}

LRESULT COwnerListCtrl::OnKeyDown(WPARAM wParam, LPARAM)
{
    CellKey key;
    switch (wParam) {
    case VK_PRIOR: key = CellKey::PageUp; break;
    case VK_NEXT: key = CellKey::PageDown; break;
    case VK_HOME: key = CellKey::Home; break;
    case VK_END: key = CellKey::End; break;
    case VK_UP: key = CellKey::Up; break;
    case VK_DOWN: key = CellKey::Down; break;
    case VK_LEFT: key = CellKey::Left; break;
    case VK_RIGHT: key = CellKey::Right; break;
    default: return Default();
    }
    // The key is evaluated against the old cursor; the list is scrolled first and the fields are
    // updated afterwards.
    const CellGrid grid{GetItemCount(), GetColumnCount(), GetCountPerPage(), m_nFixedCol};
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    const CellMove move = NavigateCell(key, control, m_nCurCol, m_nCurRow, grid);
    if (move.scrollLeft) {
        Scroll(-GetColumnWidth(0), 0);
    } else if (move.scrollRows != 0) {
        const RECT cell = CellRect(move.column, move.row);
        // Scroll takes pixels, so the row count is multiplied by the cell height: 10 rows of 17
        // pixels give 170.
        Scroll(0, move.scrollRows * (cell.bottom - cell.top));
    }
    const int oldCol = m_nCurCol;
    const int oldRow = m_nCurRow;
    m_nCurCol = move.column;
    m_nCurRow = move.row;
    if (oldCol != m_nCurCol || oldRow != m_nCurRow) {
        RepaintCell(oldCol, oldRow);
        RepaintCell(m_nCurCol, m_nCurRow);
    }
    // After a scroll to the left the view is kept as it is, without a further adjustment to the
    // cursor cell.
    if (!move.scrollLeft)
        EnsureCellVisible(-1, -1);
    return 0;
}

void COwnerListCtrl::EnsureCellVisible(int col, int row)
{
    // A column of -1 replaces the row as well, so the row passed along with it is ignored.
    if (col == -1) {
        col = m_nCurCol;
        row = m_nCurRow;
    }
    if (row < 0 || row >= GetItemCount())
        return;
    RECT cell = CellRect(col, row);
    // The last column is cut to the width the list can scroll to, so a wide
    // last column does not push the view past its end. Without a horizontal
    // range there is nothing to cut.
    int minScroll = 0, maxScroll = 0;
    ::GetScrollRange(m_hWnd, SB_HORZ, &minScroll, &maxScroll);
    if (m_nCurCol == GetColumnCount() - 1 && maxScroll > 0) {
        int total = 0;
        for (int c = 0, n = GetColumnCount(); c < n; ++c)
            total += GetColumnWidth(c);
        // With columns totalling 500 and a scroll maximum of 499 the edge stays put (-1 + 1); a
        // maximum of 509 pulls it in by 10.
        cell.right = cell.right - 1 + (total - maxScroll);
    }
    RECT header{};
    ::GetWindowRect(GetHeaderCtrl(), &header);
    const int headerHeight = header.bottom - header.top;
    RECT view = GetClientRect();
    // The header covers the top of the client area, so a row beneath it counts as hidden.
    view.top += headerHeight;
    if (cell.left >= view.left && cell.right <= view.right && cell.top >= view.top && cell.bottom <= view.bottom)
        return;
    int dx = 0;
    // The right edge is tested first, so a cell wider than the view that sticks out on both sides
    // scrolls towards its right end.
    if (cell.right > view.right)
        dx = cell.right - view.right;
    else if (cell.left < view.left)
        dx = cell.left;
    int dy = 0;
    const int rowHeight = cell.bottom - cell.top;
    if (cell.top < view.top) {
        dy = cell.top - headerHeight;
    } else if (cell.bottom > view.bottom && rowHeight > 0) {
        const int below = cell.bottom - view.bottom;
        // Rounds up to whole rows: with a row height of 17, a cell 5 pixels too low scrolls by 17
        // and one 20 pixels too low by 34. The height test in the condition above guards this
        // division.
        dy = (below + rowHeight - 1) / rowHeight * rowHeight;
    }
    Scroll(dx, dy);
    RepaintCell(col, row);
}

void COwnerListCtrl::SetCursorCell(int col, int row)
{
    if (col != m_nCurCol || row != m_nCurRow) {
        const int oldCol = m_nCurCol;
        const int oldRow = m_nCurRow;
        m_nCurCol = col;
        m_nCurRow = row;
        RepaintCell(oldCol, oldRow);
        RepaintCell(col, row);
    }
    // Runs even when the cursor did not move, since the cell may have been scrolled out of view.
    EnsureCellVisible(-1, -1);
}

void COwnerListCtrl::SetCursorState(int col, int row, int fixedCol)
{
    // The values are stored unchecked and nothing is scrolled, so the new cursor shows at the next
    // repaint.
    m_nCurCol = col;
    m_nCurRow = row;
    m_nFixedCol = fixedCol;
}
