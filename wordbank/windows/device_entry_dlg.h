// Picks the first device word of new items, how many consecutive words,
// their data format and how they go into the sheet. A field and its keypad
// button form a pair; a field's text is checked when the focus leaves its
// pair and again at OK, whatever moved the focus, and the members take it
// over when it is valid.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "wordbank/sheet/entry_checks.h"
#include "wordbank/windows/memory_editor_app.h"

class CDeviceEntryDlg : public CDialog {
public:
    CDeviceEntryDlg(IMemoryEditorApp& app, CWnd* parent = nullptr);
    ~CDeviceEntryDlg() override;

    // 0 when the text of the field (1206 or 1207, or their keypad buttons
    // 1204 and 1205) is valid and taken over, else the message to show; any
    // other id gives 0.
    UINT ValidateField(int controlId);
    // Writes the members into the controls.
    void UpdateControls();
    BOOL PreTranslateMessage(MSG* msg) override;

    // m_nDeviceCode, m_nAddress, m_nCount, m_nFormat, m_nMode.
    CDeviceEntryFields m_fields;
    // The control that last had the focus, for the check when Cancel is
    // released.
    HWND m_pLastFocus = nullptr;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnDeviceKeypad();
    void OnCountKeypad();
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
    // Whether a key press or left-button press with the focus on `focus`
    // leaves its pair.
    bool LeavesPair(const MSG& msg, HWND focus, int focusId) const;
    // Selects the whole text of `window` when it is one of the two fields.
    void SelectField(HWND window);

    IMemoryEditorApp& m_app;
    CEdit m_deviceText;
    CEdit m_countText;
    CComboBox m_formatCombo;
};
