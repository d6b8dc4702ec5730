// Picks the data format of one memory item: hexadecimal, decimal, binary or
// ASCII (0 to 3).
#pragma once

#include "platform/ui/dialog.h"

class CDataFormatDlg : public CDialog {
public:
    explicit CDataFormatDlg(CWnd* parent = nullptr);
    ~CDataFormatDlg() override;

    int m_nFormat = 0;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
};
