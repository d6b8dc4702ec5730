#include "shell/password_dlg.h"

#include "platform/ui/app.h"
#include "platform/ui/controls.h"

CPasswordDlg::CPasswordDlg(const PasswordDialogIds& ids, CWnd* parent) : CDialog(ids.templateId, parent), m_ids(ids) {}

const MessageMap* CPasswordDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CPasswordDlg::OnHelp>(WM_HELP),
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    HWND edit = GetDlgItem(static_cast<int>(m_ids.edit));
    ::SendMessageW(edit, EM_LIMITTEXT, kPasswordLength, 0);
    // Letters are typed as capitals, whatever the template says.
    ::SetWindowLongPtrW(edit, GWL_STYLE, ::GetWindowLongPtrW(edit, GWL_STYLE) | ES_UPPERCASE);
    return TRUE;
}

void CPasswordDlg::OnOK()
{
    HWND edit = GetDlgItem(static_cast<int>(m_ids.edit));
    UINT message = 0;
    switch (CheckPasswordEntry(GetDlgItemText(static_cast<int>(m_ids.edit)), m_expectedPassword)) {
    case PasswordCheck::Match:
        if (m_pCheckResult)
            *m_pCheckResult = static_cast<int>(::SendMessageW(GetDlgItem(static_cast<int>(m_ids.checkBox)), BM_GETCHECK, 0, 0));
        EndDialog(IDOK);
        return;
    case PasswordCheck::Mismatch:
        message = m_ids.mismatchText;
        break;
    case PasswordCheck::CharacterNotAllowed:
        message = m_ids.characterText;
        break;
    case PasswordCheck::TooLong:
        message = m_ids.tooLongText;
        break;
    }
    AfxMessageBox(message, MB_OK);
    // The dialog stays open with an empty entry for the next try.
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    ::SetFocus(edit);
}
