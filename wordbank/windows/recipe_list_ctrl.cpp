/*
 * Lays a text editor over one cell of the list and turns clicks, keys, focus changes and scrolling
 * into opening it, storing its text or dropping it. BeginCellEdit and EndCellEdit open and close
 * the editor; m_pEdit, set only while one is open, is the state the handlers share. While it is
 * set, PreTranslateMessage looks at messages first, to close the editor on outside clicks and to
 * convert typed characters. The page holds the values: a commit goes through its StoreCellValue
 * before the cell's text changes.
 */
#include "wordbank/windows/recipe_list_ctrl.h"

#include <cwctype>
#include <new>

#include "platform/ui/app.h"
#include "wordbank/resource.h"
#include "wordbank/sheet/language_helpers.h"
#include "wordbank/windows/frame_edit.h"

// An editor still open here goes without its text being stored; after EndCellEdit the pointer is
// null and the delete does nothing.
CRecipeListCtrl::~CRecipeListCtrl()
{
    delete m_pEdit;
}

const CMessageMap* CRecipeListCtrl::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CRecipeListCtrl::OnLButtonUp>(WM_LBUTTONUP),
        OnMessage<&CRecipeListCtrl::OnLButtonDblClk>(WM_LBUTTONDBLCLK),
        OnMessage<&CRecipeListCtrl::OnRButtonDown>(WM_RBUTTONDOWN),
        OnMessage<&CRecipeListCtrl::OnRecipeKeyDown>(WM_KEYDOWN),
        OnMessage<&CRecipeListCtrl::OnChar>(WM_CHAR),
        OnMessage<&CRecipeListCtrl::OnSetFocus>(WM_SETFOCUS),
        OnMessage<&CRecipeListCtrl::OnScroll>(WM_VSCROLL),
        OnMessage<&CRecipeListCtrl::OnScroll>(WM_HSCROLL),
        OnMessage<&CRecipeListCtrl::OnMouseWheel>(WM_MOUSEWHEEL),
    };
    static const CMessageMap map(entries, COwnerListCtrl::GetMessageMap());
    return &map;
}

int CRecipeListCtrl::GetEditLimit(int row) const
{
    // The longest text of each data format: four hexadecimal digits, five
    // decimal ones, sixteen binary ones, two characters.
    static const int LIMITS[] = {4, 5, 16, 2};
    const int format = m_page.GetItemDataFormat(row);
    // The page's -1 for a row without an item fails the range check and gives 0; format 2 gives
    // 16.
    return format >= 0 && format < 4 ? LIMITS[format] : 0;
}

void CRecipeListCtrl::BeginCellEdit(const CString& initialText)
{
    // The cell comes from the cursor, not from the caller, so a key typed with the cursor in
    // another column opens nothing.
    if (m_nCurCol != 1)
        return;
    RECT rect{};
    GetSubItemRect(m_nCurRow, m_nCurCol, LVIR_LABEL, rect);
    const CString cellText = GetItemText(m_nCurRow, m_nCurCol);
    EndCellEdit(0);

    auto* edit = new (std::nothrow) CFrameEdit;
    if (!edit)
        return;
    if (!edit->Create(ES_AUTOHSCROLL | ES_NOHIDESEL, rect, this, IDC_CELL_EDIT)) {
        delete edit;
        return;
    }
    // Set only once the window exists, so a failed Create leaves no editor for the other methods
    // to find.
    m_pEdit = edit;
    // The limit binds what the user types; the text set below is not cut by it.
    edit->LimitText(GetEditLimit(m_nCurRow));
    const bool typed = !initialText.IsEmpty();
    edit->SetWindowText(typed ? initialText.c_str() : cellText.c_str());
    edit->SetFont(GetFont());
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
    if (typed) {
        const int end = initialText.GetLength();
        edit->SetSel(end, end);
    } else {
        edit->SetSel(0, -1);
    }
}

int CRecipeListCtrl::EndCellEdit(int commit)
{
    if (!m_pEdit)
        return 0;
    // Cleared first: the message box below and the focus moves while the
    // editor goes must not find it open again.
    CFrameEdit* edit = m_pEdit;
    m_pEdit = nullptr;
    // Read while the editor's window still exists; the list repaints this area, one pixel wider on
    // each side, once the editor is gone.
    RECT repaint = edit->GetWindowRect();
    ScreenToClient(repaint);
    ::InflateRect(&repaint, 1, 1);
    if (commit == 1) {
        CString text = edit->GetWindowText();
        // On 1 the cell takes the text as the page may have rewritten it. On 0 the message box
        // appears with the refused text still in view, and the editor then closes all the same,
        // leaving the cell as it was.
        switch (m_page.StoreCellValue(text, m_nCurRow)) {
        case 1:
            SetItemText(m_nCurRow, m_nCurCol, text.c_str());
            break;
        case 0:
            AfxMessageBox(IDS_INVALID_ENTRY, MB_OK);
            break;
        default:
            break;
        }
    }
    edit->ShowWindow(SW_HIDE);
    delete edit;
    RedrawWindow(&repaint, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 1;
}

BOOL CRecipeListCtrl::PreTranslateMessage(MSG* msg)
{
    if (!m_pEdit)
        return COwnerListCtrl::PreTranslateMessage(msg);
    // A left press outside the cell stores the text, a right press drops it. The message still
    // goes on to the base class afterwards, so the click keeps its usual effect.
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) {
        // The point of a mouse message is its own, in its window's client
        // area; the cursor may have moved since it was queued.
        POINT point{static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
        ::ClientToScreen(msg->hwnd, &point);
        RECT cell{};
        GetSubItemRect(m_nCurRow, m_nCurCol, LVIR_LABEL, cell);
        ClientToScreen(cell);
        if (!::PtInRect(&cell, point))
            EndCellEdit(msg->message == WM_LBUTTONDOWN ? 1 : 0);
    }
    if (msg->message == WM_CHAR) {
        const wchar_t typed = static_cast<wchar_t>(msg->wParam);
        wchar_t converted = 0;
        // A nonzero result means the character has no accepted form: returning TRUE ends the
        // message here, so the editor never receives it.
        if (ToHalfWidthChar(LanguageFromKeyboardLayout(), &typed, &converted) != 0) {
            ::MessageBeep(static_cast<UINT>(-1));
            return TRUE;
        }
        msg->wParam = converted;
    }
    return COwnerListCtrl::PreTranslateMessage(msg);
}

LRESULT CRecipeListCtrl::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    if (!m_bPressed)
        return 0;
    COwnerListCtrl::OnLButtonUp(wParam, lParam);
    int col = -1;
    const int row = CellAt(lParam, col);
    if (col == 0 && row >= 0)
        m_page.EditDeviceEntry(row);
    return 0;
}

LRESULT CRecipeListCtrl::OnLButtonDblClk(WPARAM, LPARAM lParam)
{
    int col = -1;
    const int row = CellAt(lParam, col);
    if (row < 0)
        return 0;
    // BeginCellEdit works on the cursor cell, so the cursor must already be on the cell clicked.
    // The empty string makes it open with the cell's own text selected.
    if (col == 1)
        BeginCellEdit(CString());
    else if (col == 2)
        m_page.EditDataFormat(row);
    return 0;
}

LRESULT CRecipeListCtrl::OnRButtonDown(WPARAM, LPARAM)
{
    EndCellEdit(0);
    return Default();
}

LRESULT CRecipeListCtrl::OnRecipeKeyDown(WPARAM wParam, LPARAM lParam)
{
    return COwnerListCtrl::OnKeyDown(wParam, lParam);
}

LRESULT CRecipeListCtrl::OnChar(WPARAM wParam, LPARAM)
{
    const wchar_t typed = static_cast<wchar_t>(wParam);
    // A typed 7 opens the editor holding "7" in place of the cell's text. Default is not called,
    // which keeps the list view's search by typing from moving the selection.
    if (!m_pEdit && std::iswalnum(typed))
        BeginCellEdit(CString(1, typed));
    return 0;
}

LRESULT CRecipeListCtrl::OnSetFocus(WPARAM, LPARAM)
{
    // Focus returning to the list, as after a click beside the editor, counts as finishing the
    // entry.
    EndCellEdit(1);
    return 0;
}

LRESULT CRecipeListCtrl::OnScroll(WPARAM, LPARAM)
{
    // The editor does not move with the rows, so it is closed before Default scrolls them from
    // under it.
    EndCellEdit(1);
    return Default();
}

LRESULT CRecipeListCtrl::OnMouseWheel(WPARAM, LPARAM)
{
    Invalidate();
    return Default();
}
