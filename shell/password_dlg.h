// The modal dialog in which the user types the display's password; it ends
// with OK only when the entry equals the 8 bytes its caller supplies.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "shell/password_dlg_check.h"
#include "shell/shell_dialog_ids.h"

class CPasswordDlg : public CDialog {
public:
    CPasswordDlg(const PasswordDialogIds& ids, CWnd* parent);

    // Set by the caller before DoModal: where the check box's state goes on
    // OK, and the display's password.
    int* m_pCheckResult = nullptr;
    BYTE m_expectedPassword[PASSWORD_LENGTH] = {};

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }

    const PasswordDialogIds& m_ids;
    CEdit m_edit;
    CButton m_checkBox;
};
