#include "shell/password_dlg.h"

#include "platform/ui/app.h"

CPasswordDlg::CPasswordDlg(const PasswordDialogIds& ids, CWnd* parent) : CDialog(ids.templateId, parent), m_ids(ids) {}

const CMessageMap* CPasswordDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnMessage<&CPasswordDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

void CPasswordDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, static_cast<int>(m_ids.edit), m_edit);
    DDX_Control(exchange, static_cast<int>(m_ids.checkBox), m_checkBox);
}

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    m_edit.LimitText(PASSWORD_LENGTH);
    // Letters are typed as capitals, whatever the template says.
    m_edit.ModifyStyle(0, ES_UPPERCASE);
    return TRUE;
}

void CPasswordDlg::OnOK()
{
    UINT message = 0;
    switch (CheckPasswordEntry(m_edit.GetWindowText(), m_expectedPassword)) {
    case PasswordCheck::Match:
        if (m_pCheckResult)
            *m_pCheckResult = m_checkBox.GetCheck();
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
    m_edit.SetSel(0, -1, TRUE);
    m_edit.ReplaceSel(L"");
    m_edit.SetFocus();
}
