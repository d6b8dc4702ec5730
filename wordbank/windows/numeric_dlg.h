// The on-screen keypad: a display, digit and letter keys, editing keys and,
// for device addresses, a list of device kinds. What the keys do to the text
// and what OK accepts is the keypad logic's; the dialog moves text, caret
// and shown keys between it and the controls.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "wordbank/sheet/keypad_logic.h"
#include "wordbank/windows/memory_editor_app.h"
#include "wordbank/windows/static_edit.h"

class CNumericDlg : public CDialog {
public:
    CNumericDlg(IMemoryEditorApp& app, CWnd* parent = nullptr);
    ~CNumericDlg() override;

    void InitNumber(int kind, int is32Bit, int valueType, DWORD value, DWORD minValue, DWORD maxValue, int decimals)
    {
        m_logic.InitNumber(kind, is32Bit, valueType, value, minValue, maxValue, decimals);
    }
    void InitDeviceAddress(int usage, BYTE deviceCode, DWORD address, BYTE bit, DWORD wordCount)
    {
        m_logic.InitDeviceAddress(usage, deviceCode, address, bit, wordCount);
    }
    void InitText(int kind, int is32Bit, int valueType, const CString& text, DWORD minValue, DWORD maxValue,
                  int decimals)
    {
        m_logic.InitText(kind, is32Bit, valueType, text, minValue, maxValue, decimals);
    }

    // The kind, the number or address and its limits, the device code and
    // bit; the caller reads m_nValue (and m_nDeviceCode, m_nBit) after OK.
    CKeypadLogic m_logic;
    CStaticEdit m_display;
    // Background of the display: a window-colour brush of its own, or the
    // system's window-colour brush when that could not be made.
    HBRUSH m_pBkBrush;

protected:
    const CMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColorMessage) override;

private:
    void OnKey(UINT id);
    void OnDeviceChange();
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
    void UpdateKeys();
    void ShowDeviceDigits();
    void FillDeviceCombo();
    void ShowKey(int id, bool shown);
    void SelectDisplay();

    CGdiObject<HBRUSH> m_ownBrush;
    CComboBox m_deviceCombo;
    CButton m_decimalKey;
    CButton m_hexadecimalKey;
};
