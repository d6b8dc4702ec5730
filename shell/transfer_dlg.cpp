/*
 * Runs the modeless transfer window from creation to destruction. The constructor creates it,
 * OnInitDialog disables the main window and registers the dialog with the application, and OnClose
 * undoes both before destroying it. A cancel sets the application's flag and leaves the window up
 * until its owner calls Close. Message and counts live in fields, which ShowText turns into the
 * displayed line.
 */
#include "shell/transfer_dlg.h"

#include "platform/ui/app.h"
#include "shell/transfer_dlg_text.h"

CTransferMessageDlg::CTransferMessageDlg(ITransferDialogApp& app, CWnd* parent, int noCancel)
    : CDialog(app.GetDialogIds().transfer.templateId, parent), m_bNoCancel(noCancel), m_app(app)
{
    // Create runs OnInitDialog, which uses m_app and m_bNoCancel, so both have to be set before
    // this call.
    if (!m_app.GetTransferDialog())
        Create(m_nTemplateId, parent);
}

CTransferMessageDlg::~CTransferMessageDlg()
{
    Close();
}

const CMessageMap* CTransferMessageDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CTransferMessageDlg::OnClose>(WM_CLOSE),
        OnMessage<&CTransferMessageDlg::OnHelp>(WM_HELP),
        OnMessage<&CTransferMessageDlg::OnSysCommand>(WM_SYSCOMMAND),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

BOOL CTransferMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* main = AfxGetMainWnd())
        main->EnableWindow(FALSE);
    EnableWindow(TRUE);
    // A cancel left over from an earlier transfer would otherwise stop this one.
    m_app.SetCancelFlag(0);
    m_app.SetTransferDialog(this);
    if (m_bNoCancel)
        HideCancelButton();
    CenterWindow();
    return TRUE;
}

void CTransferMessageDlg::OnCancel()
{
    // Escape and the close box come here too; with Cancel withdrawn the
    // transfer cannot be cancelled by any of them.
    if (!::IsWindowEnabled(GetDlgItem(IDCANCEL)))
        return;
    m_app.SetCancelFlag(1);
    CString text;
    text.LoadString(m_app.GetDialogIds().transfer.cancelledText);
    // Counts of 0 make FormatTransferText leave out the progress.
    SetMessage(text.c_str(), 0, 0);
    HideCancelButton();
}

// The system uses the low four bits of wParam itself, so they are masked off before the
// comparison.
LRESULT CTransferMessageDlg::OnSysCommand(WPARAM wParam, LPARAM)
{
    // The user closing the window asks to cancel; only the transfer that
    // owns the window may destroy it, after its last wait.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        OnCancel();
        return 0;
    }
    return Default();
}

LRESULT CTransferMessageDlg::OnClose(WPARAM, LPARAM)
{
    // Clears the flag, so the owner has to read it before closing the window.
    m_app.SetCancelFlag(0);
    if (CWnd* main = AfxGetMainWnd())
        main->EnableWindow(TRUE);
    if (m_app.GetTransferDialog() == this)
        m_app.SetTransferDialog(nullptr);
    // The main window is enabled before this; otherwise Windows could activate another
    // application's window instead.
    DestroyWindow();
    return 0;
}

void CTransferMessageDlg::Close()
{
    if (m_hWnd)
        SendMessage(WM_CLOSE);
}

void CTransferMessageDlg::SetMessage(const wchar_t* text, int done, int total)
{
    m_strMessage = text ? text : L"";
    m_nDone = done;
    m_nTotal = total;
    ShowText();
}

void CTransferMessageDlg::SetProgress(int done, int total)
{
    m_nDone = done;
    m_nTotal = total;
    ShowText();
}

void CTransferMessageDlg::ShowText()
{
    if (m_hWnd)
        SetDlgItemText(static_cast<int>(m_app.GetDialogIds().transfer.messageStatic),
                       FormatTransferText(m_strMessage, m_nDone, m_nTotal).c_str());
}

void CTransferMessageDlg::ShowBusyNotice(const wchar_t* text)
{
    // A null text keeps the notice already in the control.
    const TransferDialogIds& ids = m_app.GetDialogIds().transfer;
    if (text)
        SetDlgItemText(static_cast<int>(ids.busyNoticeStatic), text);
    ::ShowWindow(GetDlgItem(static_cast<int>(ids.messageStatic)), SW_HIDE);
    ::ShowWindow(GetDlgItem(static_cast<int>(ids.busyNoticeStatic)), SW_SHOW);
}

void CTransferMessageDlg::HideBusyNotice()
{
    const TransferDialogIds& ids = m_app.GetDialogIds().transfer;
    ::ShowWindow(GetDlgItem(static_cast<int>(ids.busyNoticeStatic)), SW_HIDE);
    ::ShowWindow(GetDlgItem(static_cast<int>(ids.messageStatic)), SW_SHOW);
}

void CTransferMessageDlg::HideCancelButton()
{
    // Disabled as well as hidden, because OnCancel tests the enabled state.
    HWND cancel = GetDlgItem(IDCANCEL);
    ::ShowWindow(cancel, SW_HIDE);
    ::EnableWindow(cancel, FALSE);
}

void CTransferMessageDlg::ShowCancelButton()
{
    HWND cancel = GetDlgItem(IDCANCEL);
    ::ShowWindow(cancel, SW_SHOW);
    ::EnableWindow(cancel, TRUE);
}
