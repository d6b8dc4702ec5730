/*
 * Runs a keypad dialog whose rules live in m_logic, while this code carries text, selection and
 * device choice between the controls and that object. An ordinary key takes the display's text and
 * selection into a KeypadEdit, lets PressKey change it and writes it back. The radix keys and OK
 * work on m_logic.m_strText instead, which must first be refreshed from the display. Key
 * visibility comes from Keys, and in device usage the digit keys are then set again from the
 * chosen device.
 */
#include "wordbank/numeric_dlg.h"

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "wordbank/plc_info.h"
#include "wordbank/resource.h"

CNumericDlg::CNumericDlg(MemoryEditorApp& app, CWnd* parent)
    : CDialog(IDD_NUMERIC, parent),
      m_logic(app.GetPlcInfo()),
      m_ownBrush(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW)))
{
    // If no brush could be created, the system's own is used. It must not be deleted, and
    // m_ownBrush, which does not hold it, will not do so.
    m_pBkBrush = m_ownBrush.Get() ? m_ownBrush.Get() : ::GetSysColorBrush(COLOR_WINDOW);
}

CNumericDlg::~CNumericDlg() = default;

const MessageMap* CNumericDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommandRange<&CNumericDlg::OnKey>(IDC_KEY_0, IDC_KEY_POINT),
        OnCommandRange<&CNumericDlg::OnKey>(IDC_KEY_DELETE, IDC_KEY_DELETE),
        OnControl<&CNumericDlg::OnDeviceChange>(CBN_SELCHANGE, IDC_KEYPAD_DEVICE),
        OnMessage<&CNumericDlg::OnHelp>(WM_HELP),
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

// Empty because the handlers move the display's text to and from m_logic themselves.
void CNumericDlg::DoDataExchange(CDataExchange*) {}

void CNumericDlg::ShowKey(int id, bool shown)
{
    ::ShowWindow(GetDlgItem(id), shown ? SW_SHOW : SW_HIDE);
}

void CNumericDlg::UpdateKeys()
{
    const KeypadKeys keys = m_logic.Keys();
    ShowKey(IDC_KEYPAD_DEVICE, keys.deviceList);
    // Key 8 is reached by offset, so the digit keys' ids must stay consecutive from IDC_KEY_0.
    ShowKey(IDC_KEY_0 + 8, keys.keys8And9);
    ShowKey(IDC_KEY_9, keys.keys8And9);
    // Relies on the ids of A to F being consecutive.
    for (int id = IDC_KEY_A; id <= IDC_KEY_F; ++id)
        ShowKey(id, keys.keysAToF);
    ShowKey(IDC_KEY_POINT, keys.point);
    // The two radix keys come and go together. BM_SETSTATE below only changes their pushed look
    // and does not click them.
    ShowKey(IDC_KEY_DECIMAL, keys.switchKeys);
    ShowKey(IDC_KEY_HEXADECIMAL, keys.switchKeys);
    ::SendMessageW(GetDlgItem(IDC_KEY_DECIMAL), BM_SETSTATE, keys.decimalPushed, 0);
    ::SendMessageW(GetDlgItem(IDC_KEY_HEXADECIMAL), BM_SETSTATE, keys.hexadecimalPushed, 0);
    ShowKey(IDC_KEY_MINUS, keys.minus);
}

// Overrides the digit keys set by UpdateKeys to suit the current device, and gives the display the
// matching digit mode. The minus key is not touched, so OnDeviceChange updates it separately.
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
    HWND combo = GetDlgItem(IDC_KEYPAD_DEVICE);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const DeviceComboEntry& entry : m_logic.DeviceComboEntries()) {
        const LRESULT index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        // CB_ERR and CB_ERRSPACE are both negative; such an entry is left out of the list.
        if (index < 0)
            continue;
        ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), entry.code);
        // Selecting by message sends no CBN_SELCHANGE, so OnDeviceChange does not run while the
        // list is being filled.
        if (entry.code == m_logic.m_nDeviceCode)
            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

BOOL CNumericDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (GetDlgItem(IDC_KEYPAD_DISPLAY)) {
        m_display.SubclassDlgItem(IDC_KEYPAD_DISPLAY, this);
        // Starting mode, which ShowDeviceDigits replaces in device usage.
        m_display.m_nDigitMode = DIGITS_HEXADECIMAL;
    }
    UpdateKeys();
    if (m_logic.IsDeviceUsage()) {
        CString title;
        title.LoadString(IDS_KEYPAD_DEVICE_TITLE);
        SetWindowText(title.c_str());
        FillDeviceCombo();
    }
    m_display.SetWindowText(m_logic.m_strText.c_str());
    // Has to come after UpdateKeys, which sets the same digit keys and would undo the device's
    // choice.
    if (m_logic.IsDeviceUsage())
        ShowDeviceDigits();
    return TRUE;
}

void CNumericDlg::SelectDisplay()
{
    // Selects the whole text, so that the next typed character replaces it.
    m_display.SendMessage(EM_SETSEL, 0, -1);
    m_display.SendMessage(EM_SCROLLCARET);
    m_display.SetFocus();
}

void CNumericDlg::OnKey(UINT id)
{
    if (id == IDC_KEY_DECIMAL || id == IDC_KEY_HEXADECIMAL) {
        // The user may have typed straight into the display, so its text is fetched before
        // SwitchRadix converts m_strText.
        m_logic.m_strText = m_display.GetWindowText();
        m_logic.SwitchRadix(id);
        m_display.SetWindowText(m_logic.m_strText.c_str());
        UpdateKeys();
        SelectDisplay();
        return;
    }
    // The display is no key; a command bearing its id must not edit the text.
    if (id == IDC_KEYPAD_DISPLAY)
        return;
    DWORD start = 0, end = 0;
    m_display.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    KeypadEdit edit{m_display.GetWindowText(), static_cast<int>(start), static_cast<int>(end)};
    m_logic.PressKey(id, edit);
    m_display.SetWindowText(edit.text.c_str());
    // Setting the text loses the selection, so it is restored afterwards; the focus then returns
    // from the clicked button to the display.
    m_display.SendMessage(EM_SETSEL, static_cast<WPARAM>(edit.start), edit.end);
    m_display.SetFocus();
}

void CNumericDlg::OnDeviceChange()
{
    HWND combo = GetDlgItem(IDC_KEYPAD_DEVICE);
    const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    // The device code was stored as item data by FillDeviceCombo, so the order of the list does
    // not matter.
    m_logic.m_nDeviceCode = static_cast<BYTE>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    ShowDeviceDigits();
    ShowKey(IDC_KEY_MINUS, m_logic.Keys().minus);
}

void CNumericDlg::OnOK()
{
    m_logic.m_strText = m_display.GetWindowText();
    // CheckEntry gives 0 for an acceptable entry, otherwise the id of the message to show; the
    // dialog then stays open with the text selected for correction.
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
    // m_strText may already have been changed by a radix switch or a refused OK, so the caller
    // must go by IDCANCEL and not by the text.
    EndDialog(IDCANCEL);
}

HBRUSH CNumericDlg::OnCtlColor(HDC dc, HWND control, UINT ctlColorMessage)
{
    // m_hWnd may still be null before subclassing; testing control first keeps a null control from
    // matching it.
    if (control && control == m_display.m_hWnd) {
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return m_pBkBrush;
    }
    return CDialog::OnCtlColor(dc, control, ctlColorMessage);
}
