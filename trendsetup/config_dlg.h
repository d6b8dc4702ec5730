// The options dialog: which heading set the CSV file gets.
#pragma once

#include "platform/ui/dialog.h"

class CConfigDlg : public CDialog {
public:
    explicit CConfigDlg(CWnd* parent = nullptr);

    int m_nOption = 0;

protected:
    const CMessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // F1 shows nothing here.
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
};
