/*
 * Checks the button for m_nOption when the dialog opens and stores the choice on OK, so callers
 * set the field before and read it after.
 */
#include "trendsetup/config_dlg.h"

#include "trendsetup/resource.h"

CConfigDlg::CConfigDlg(CWnd* parent) : CDialog(IDD_CONFIG, parent)
{
}

const CMessageMap* CConfigDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CConfigDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

BOOL CConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nOption == 0)
        CheckDlgButton(m_hWnd, IDC_CSV_OPTION0, BST_CHECKED);
    else if (m_nOption == 1)
        CheckDlgButton(m_hWnd, IDC_CSV_OPTION1, BST_CHECKED);
    return TRUE;
}

void CConfigDlg::OnOK()
{
    // Stores 0 unless option 1 is checked, even when neither button is.
    m_nOption = IsDlgButtonChecked(m_hWnd, IDC_CSV_OPTION1) == BST_CHECKED ? 1 : 0;
    CDialog::OnOK();
}
