/*
 * Packs column, item and cell arguments into list-view structures and sends them to the attached
 * control. SendMessage returns only after the control has handled the message, so the structures
 * can live on the stack. The column count comes from the header control, and a cell's text is read
 * by repeating one message with a growing buffer.
 */
#include "platform/ui/listctrl.h"

int CListCtrl::InsertColumn(int column, const wchar_t* heading, int format, int width)
{
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    info.fmt = format;
    info.pszText = const_cast<wchar_t*>(heading);
    info.iSubItem = column;
    // A negative width leaves LVCF_WIDTH out of the mask, so the control does not read cx.
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

int CListCtrl::GetColumnCount() const
{
    HWND header = GetHeaderCtrl();
    return header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int CListCtrl::InsertItem(int item, const wchar_t* text)
{
    LVITEMW info{};
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = const_cast<wchar_t*>(text);
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const wchar_t* text)
{
    LVITEMW info{};
    info.iSubItem = subItem;
    info.pszText = const_cast<wchar_t*>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // The control copies at most the buffer's size; grow until the text fits.
    std::wstring text(64, L'\0');
    for (;;) {
        LVITEMW info{};
        info.iSubItem = subItem;
        info.pszText = text.data();
        info.cchTextMax = static_cast<int>(text.size());
        LRESULT copied = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
        if (copied < 0)
            copied = 0;
        // A copy that fills the buffer up to its terminator may have been cut, so only a shorter
        // one is taken: 62 characters in 64 pass, 63 double the buffer to 128. At 65536 the text
        // is accepted even if cut, which bounds the loop.
        if (static_cast<size_t>(copied) + 1 < text.size() || text.size() >= 65536) {
            text.resize(static_cast<size_t>(copied));
            return CString(std::move(text));
        }
        text.resize(text.size() * 2);
    }
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEMW info{};
    info.mask = LVIF_PARAM;
    info.iItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, RECT& rect) const
{
    rect = RECT{};
    // The message takes its inputs through the output rectangle: top carries the sub-item and left
    // the area code, and the control overwrites them with the result.
    rect.top = subItem;
    rect.left = area;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)));
}

int CListCtrl::SubItemHitTest(POINT point, int& subItem) const
{
    LVHITTESTINFO info{};
    info.pt = point;
    int item = static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    subItem = item < 0 ? -1 : info.iSubItem;
    return item;
}
