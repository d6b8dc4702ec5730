/*
 * Shows the registration texts and draws a two-tone rule above one control of the box. The
 * constructor stores the texts because the controls exist only once OnInitDialog runs, which fills
 * them in. WM_PAINT reaches OnPaint through the message map.
 */
#include "trendsetup/about_dlg.h"

#include "trendsetup/resource.h"

CAboutDlg::CAboutDlg(const CString& owner, const CString& organization, const CString& productId, CWnd* parent)
    : CDialog(IDD_ABOUTBOX, parent), m_owner(owner), m_organization(organization), m_productId(productId)
{
}

const MessageMap* CAboutDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CAboutDlg::OnPaint>(WM_PAINT),
    };
    // Static, so the returned pointer outlives the call; the link to the base map keeps CDialog's
    // own messages handled.
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_REG_OWNER, m_owner.c_str());
    SetDlgItemText(IDC_REG_ORGANIZATION, m_organization.c_str());
    SetDlgItemText(IDC_REG_PRODUCT_ID, m_productId.c_str());
    return TRUE;
}

LRESULT CAboutDlg::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    // BeginPaint also validates the update region, so it and EndPaint run even when the control is
    // absent; otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT rect {};
    if (HWND line = GetDlgItem(IDC_ABOUT_LINE)) {
        ::GetWindowRect(line, &rect);
        // Screen to client coordinates; the 2 converts both corners of the rectangle.
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        HPEN white = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
        HPEN grey = CreatePen(PS_SOLID, 1, RGB(0x77, 0x77, 0x77));
        HGDIOBJ previous = SelectObject(dc, white);
        // LineTo leaves out its end point: a control from x = 20 to 200 gets a line from 13 to
        // 204.
        MoveToEx(dc, rect.left - 7, rect.top - 10, nullptr);
        LineTo(dc, rect.right + 5, rect.top - 10);
        SelectObject(dc, grey);
        MoveToEx(dc, rect.left - 7, rect.top - 11, nullptr);
        LineTo(dc, rect.right + 5, rect.top - 11);
        // A pen must not be deleted while selected, so the previous one goes back first.
        SelectObject(dc, previous);
        DeleteObject(white);
        DeleteObject(grey);
    }
    EndPaint(m_hWnd, &paint);
    return 0;
}
