/*
 * Holds the edit and tab control calls that take more than a single plain message; they work
 * through CWnd's window handle, so the control must be created or attached first.
 */
#include "platform/ui/controls.h"

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // An object holds one window at a time, and a child needs a parent.
    if (m_hWnd || !parent)
        return FALSE;
    HWND window = CreateAttached([&] {
        return ::CreateWindowExW(0, L"EDIT", L"", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, parent->m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleW(nullptr),
                                 nullptr);
    });
    return window != nullptr;
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD first = 0, last = 0;
    // The message's return value packs each position into 16 bits, so the pointers are needed for
    // positions above 65535.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

int CTabCtrl::InsertItem(int index, const wchar_t* text)
{
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // The structure wants a mutable pointer, but inserting only reads the text.
    item.pszText = const_cast<wchar_t*>(text);
    return static_cast<int>(SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
