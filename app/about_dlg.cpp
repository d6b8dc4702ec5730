/*
 * Shows registration texts in a dialog whose control ids come from the calling program. The
 * constructor copies ids and texts into members, OnInitDialog fills the statics from them, and
 * WM_PAINT reaches OnPaint through the message map, which draws a two-tone line above one control.
 */
#include "app/about_dlg.h"

#include "platform/ui/gdi.h"

CAboutDlg::CAboutDlg(const AboutDialogIds& ids, const CString& owner, const CString& organization,
                     const CString& productId, CWnd* parent)
    : CDialog(ids.templateId, parent), m_ids(ids), m_owner(owner), m_organization(organization),
      m_productId(productId)
{
}

const CMessageMap* CAboutDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CAboutDlg::OnPaint>(WM_PAINT),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(m_ids.ownerStatic, m_owner.c_str());
    SetDlgItemText(m_ids.organizationStatic, m_organization.c_str());
    SetDlgItemText(m_ids.productIdStatic, m_productId.c_str());
    return TRUE;
}

LRESULT CAboutDlg::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(m_hWnd);
    HWND line = GetDlgItem(m_ids.line);
    if (!line)
        return 0;
    RECT rect {};
    ::GetWindowRect(line, &rect);
    // GetWindowRect gives screen coordinates, but the paint context draws in client ones, so both
    // corners are converted.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    CPen white(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    CPen grey(PS_SOLID, 1, RGB(0x77, 0x77, 0x77));
    {
        // With the control's top at 50, white runs at 40 and grey at 39.
        CSelectedObject selected(dc, white);
        dc.MoveTo(rect.left - 7, rect.top - 10);
        dc.LineTo(rect.right + 5, rect.top - 10);
    }
    CSelectedObject selected(dc, grey);
    dc.MoveTo(rect.left - 7, rect.top - 11);
    dc.LineTo(rect.right + 5, rect.top - 11);
    return 0;
}
