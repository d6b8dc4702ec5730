// Picks the number and name of a new sheet, or a new name for a sheet
// (rename mode, with the number controls disabled).
#pragma once

#include <vector>

#include "platform/ui/dialog.h"
#include "wordbank/windows/memory_editor_app.h"

class CSheetEntryDlg : public CDialog {
public:
    CSheetEntryDlg(IMemoryEditorApp& app, CWnd* parent = nullptr);
    ~CSheetEntryDlg() override;

    // Numbers of the existing sheets, ascending; filled before an addition.
    std::vector<WORD> m_usedNumbers;
    WORD m_nNumber = 0;
    // How many existing numbers lie below the chosen one.
    WORD m_nInsertIndex = 0;
    CString m_strName;
    BYTE m_bRename = 0;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnNumberKeypad();
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }

    IMemoryEditorApp& m_app;
};
