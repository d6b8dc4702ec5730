/*
 * Connects the keypad's controls to the keypad logic, which holds the value, radix and device. One
 * of the Init methods has to run before the dialog is shown, because OnInitDialog takes the text
 * and the visible keys from the logic. While the user types, the display holds the current text;
 * it is copied into the logic when the radix is switched and at OK.
 */
#include "wordbank/windows/numeric_dlg.h"

#include "platform/ui/app.h"
#include "wordbank/plcform/editor_plc_info.h"
#include "wordbank/resource.h"

CNumericDlg::CNumericDlg(IMemoryEditorApp& app, CWnd* parent)
    : CDialog(IDD_NUMERIC, parent),
      m_logic(app.GetPlcInfo()),
      m_ownBrush(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW)))
{
    // Assigned in the body because m_pBkBrush is declared before m_ownBrush: in the initializer
    // list it would read a brush object not yet constructed. The system brush is borrowed and must
    // not be deleted, so it stays out of m_ownBrush.
    m_pBkBrush = m_ownBrush.Get() ? m_ownBrush.Get() : ::GetSysColorBrush(COLOR_WINDOW);
}

CNumericDlg::~CNumericDlg() = default;

const CMessageMap* CNumericDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommandRange<&CNumericDlg::OnKey>(IDC_KEY_0, IDC_KEY_POINT),
        OnCommandRange<&CNumericDlg::OnKey>(IDC_KEY_DELETE, IDC_KEY_DELETE),
        OnControl<&CNumericDlg::OnDeviceChange>(CBN_SELCHANGE, IDC_KEYPAD_DEVICE),
        OnMessage<&CNumericDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

void CNumericDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, IDC_KEYPAD_DISPLAY, m_display);
    DDX_Control(exchange, IDC_KEYPAD_DEVICE, m_deviceCombo);
    DDX_Control(exchange, IDC_KEY_DECIMAL, m_decimalKey);
    DDX_Control(exchange, IDC_KEY_HEXADECIMAL, m_hexadecimalKey);
}

void CNumericDlg::ShowKey(int id, bool shown)
{
    ::ShowWindow(GetDlgItem(id), shown ? SW_SHOW : SW_HIDE);
}

void CNumericDlg::UpdateKeys()
{
    const KeypadKeys keys = m_logic.Keys();
    ShowKey(IDC_KEYPAD_DEVICE, keys.deviceList);
    ShowKey(IDC_KEY_0 + 8, keys.keys8And9);
    ShowKey(IDC_KEY_9, keys.keys8And9);
    for (int id = IDC_KEY_A; id <= IDC_KEY_F; ++id)
        ShowKey(id, keys.keysAToF);
    ShowKey(IDC_KEY_POINT, keys.point);
    ShowKey(IDC_KEY_DECIMAL, keys.switchKeys);
    ShowKey(IDC_KEY_HEXADECIMAL, keys.switchKeys);
    m_decimalKey.SetState(keys.decimalPushed);
    m_hexadecimalKey.SetState(keys.hexadecimalPushed);
    ShowKey(IDC_KEY_MINUS, keys.minus);
}

// Shows the digits that the chosen device's addresses can use and sets the display's digit mode to
// match. It overrides the digit keys set by UpdateKeys, so it has to run after it.
void CNumericDlg::ShowDeviceDigits()
{
    const DeviceDigits digits = m_logic.DigitsOfDevice();
    ShowKey(IDC_KEY_0 + 8, digits.keys8And9);
    ShowKey(IDC_KEY_9, digits.keys8And9);
    for (int id = IDC_KEY_A; id <= IDC_KEY_F; ++id)
        ShowKey(id, digits.keysAToF);
    m_display.m_nDigitMode = digits.digitMode;
}

void CNumericDlg::FillDeviceCombo()
{
    m_deviceCombo.ResetContent();
    for (const DeviceComboEntry& entry : m_logic.DeviceComboEntries()) {
        const int index = m_deviceCombo.AddString(entry.name.c_str());
        if (index < 0)
            continue;
        // The code travels as item data at the index AddString returned, so the selection can be
        // mapped back to a device whatever position the entry gets.
        m_deviceCombo.SetItemData(index, entry.code);
        if (entry.code == m_logic.m_nDeviceCode)
            m_deviceCombo.SetCurSel(index);
    }
}

BOOL CNumericDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Hexadecimal is the starting mode; for device usage ShowDeviceDigits replaces it at the end.
    m_display.m_nDigitMode = DIGITS_HEXADECIMAL;
    UpdateKeys();
    if (m_logic.IsDeviceUsage()) {
        CString title;
        title.LoadString(IDS_KEYPAD_DEVICE_TITLE);
        SetWindowText(title.c_str());
        FillDeviceCombo();
    }
    m_display.SetWindowText(m_logic.m_strText.c_str());
    if (m_logic.IsDeviceUsage())
        ShowDeviceDigits();
    return TRUE;
}

void CNumericDlg::SelectDisplay()
{
    m_display.SetSel(0, -1);
    m_display.SetFocus();
}

void CNumericDlg::OnKey(UINT id)
{
    if (id == IDC_KEY_DECIMAL || id == IDC_KEY_HEXADECIMAL) {
        // The logic converts its own m_strText, so the typed text goes in first and the result
        // comes back to the display. The keys are refreshed afterwards because the visible digits
        // depend on the new radix.
        m_logic.m_strText = m_display.GetWindowText();
        m_logic.SwitchRadix(id);
        m_display.SetWindowText(m_logic.m_strText.c_str());
        UpdateKeys();
        SelectDisplay();
        return;
    }
    if (id == IDC_KEYPAD_DISPLAY)
        return;
    // The logic edits a copy of the text together with its selection. Setting the window text
    // resets the caret, so the selection is restored after it, and the focus returns from the
    // clicked key to the display.
    KeypadEdit edit{m_display.GetWindowText(), 0, 0};
    m_display.GetSel(edit.start, edit.end);
    m_logic.PressKey(id, edit);
    m_display.SetWindowText(edit.text.c_str());
    m_display.SetSel(edit.start, edit.end, TRUE);
    m_display.SetFocus();
}

void CNumericDlg::OnDeviceChange()
{
    const int index = m_deviceCombo.GetCurSel();
    if (index < 0)
        return;
    m_logic.m_nDeviceCode = static_cast<BYTE>(m_deviceCombo.GetItemData(index));
    ShowDeviceDigits();
    ShowKey(IDC_KEY_MINUS, m_logic.Keys().minus);
}

void CNumericDlg::OnOK()
{
    m_logic.m_strText = m_display.GetWindowText();
    // Zero means the entry is accepted; any other value is the id of the message, after which the
    // dialog stays open with the text selected for retyping.
    const UINT message = m_logic.CheckEntry();
    if (message == 0) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(message, MB_OK);
    SelectDisplay();
}

void CNumericDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

HBRUSH CNumericDlg::OnCtlColor(HDC dc, HWND control, UINT ctlColorMessage)
{
    // The null test keeps a missing control from matching a display whose window handle is still
    // null.
    if (control && control == m_display.m_hWnd) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return m_pBkBrush;
    }
    return CDialog::OnCtlColor(dc, control, ctlColorMessage);
}
