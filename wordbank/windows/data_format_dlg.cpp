/*
 * Offers the four data formats as radio buttons; the caller sets m_nFormat before the dialog
 * opens, and only OnOK changes it.
 */
#include "wordbank/windows/data_format_dlg.h"

#include "wordbank/resource.h"

CDataFormatDlg::CDataFormatDlg(CWnd* parent) : CDialog(IDD_DATA_FORMAT, parent) {}

CDataFormatDlg::~CDataFormatDlg() = default;

const CMessageMap* CDataFormatDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CDataFormatDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

void CDataFormatDlg::DoDataExchange(CDataExchange*) {}

BOOL CDataFormatDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The button IDs must be consecutive from IDC_FORMAT_HEX, in the order of the format values.
    for (int i = 0; i < 4; ++i)
        ::CheckDlgButton(m_hWnd, IDC_FORMAT_HEX + i, i == m_nFormat ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDataFormatDlg::OnOK()
{
    // ASCII is the fallback, so only the first three buttons are asked.
    m_nFormat = 3;
    for (int i = 0; i < 3; ++i) {
        if (::IsDlgButtonChecked(m_hWnd, IDC_FORMAT_HEX + i) == BST_CHECKED) {
            m_nFormat = i;
            break;
        }
    }
    EndDialog(IDOK);
}
