/*
 * Drives a dialog's window through a message table chained to the base class's, so messages not
 * listed here go to CDialog. OnInitDialog marks the window with a property named after the
 * executable, and OnDestroy removes it by the same stored name. The icon loaded in the constructor
 * serves the window, the minimised painting and the drag query.
 */
#include "app/tool_main_dlg.h"

#include "app/tool_app.h"
#include "core/language.h"
#include "platform/resstring.h"
#include "platform/ui/gdi.h"

namespace {

// The system menu command of the About item.
constexpr UINT ABOUT_MENU_COMMAND = 0x0010;

}  // namespace

// Keeps a reference to ids, not a copy, so the caller's structure must outlive the dialog.
CToolMainDlg::CToolMainDlg(const ToolMainDialogIds& ids, CWnd* parent) : CDialog(ids.templateId, parent), m_ids(ids)
{
    m_hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(ids.iconId));
}

const CMessageMap* CToolMainDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CToolMainDlg::OnSysCommand>(WM_SYSCOMMAND),
        OnMessage<&CToolMainDlg::OnPaint>(WM_PAINT),
        OnMessage<&CToolMainDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
        OnMessage<&CToolMainDlg::OnHelp>(WM_HELP),
        OnMessage<&CToolMainDlg::OnDestroy>(WM_DESTROY),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

BOOL CToolMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    m_strWindowProperty = AfxGetApp()->GetExeName();
    SetPropW(m_hWnd, m_strWindowProperty.c_str(), reinterpret_cast<HANDLE>(1));

    std::wstring aboutText;
    LoadResourceString(m_ids.aboutMenuTextId, aboutText);
    if (HMENU menu = GetSystemMenu(); menu && !aboutText.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, ABOUT_MENU_COMMAND, aboutText.c_str());
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

LRESULT CToolMainDlg::OnDestroy(WPARAM, LPARAM)
{
    RemovePropW(m_hWnd, m_strWindowProperty.c_str());
    return Default();
}

LRESULT CToolMainDlg::OnSysCommand(WPARAM id, LPARAM)
{
    // Windows uses the low four bits of the command itself, so they are masked off: 0x0013 still
    // matches 0x0010.
    if ((id & 0xFFF0) == ABOUT_MENU_COMMAND) {
        TheToolApp().ShowAboutBox();
        return 0;
    }
    return Default();
}

LRESULT CToolMainDlg::OnPaint(WPARAM, LPARAM)
{
    if (!IsIconic())
        return Default();
    CPaintDC dc(m_hWnd);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
    const RECT client = GetClientRect();
    // The added 1 rounds an odd gap up: a 37-pixel client width and a 32-pixel icon give (37 - 32
    // + 1) / 2 = 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
    return 0;
}

LRESULT CToolMainDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_hIcon);
}

LRESULT CToolMainDlg::OnHelp(WPARAM, LPARAM)
{
    const CToolApp& app = TheToolApp();
    ShowHelpTopic(app.m_bHtmlHelp, app.m_strHelpPath, m_ids.helpTopic);
    return TRUE;
}
