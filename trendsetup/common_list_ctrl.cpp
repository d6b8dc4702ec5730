/*
 * Hooks the wheel message into the list view's message map; messages without an entry here go on
 * to the map of CListCtrl.
 */
#include "trendsetup/common_list_ctrl.h"

const CMessageMap* CCommonListCtrl::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CCommonListCtrl::OnMouseWheel>(WM_MOUSEWHEEL),
    };
    static const CMessageMap map(entries, CListCtrl::GetMessageMap());
    return &map;
}

LRESULT CCommonListCtrl::OnMouseWheel(WPARAM, LPARAM)
{
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return Default();
}
