/*
 * Collects a device, a count, a format and a placement mode for new items, keeping them in
 * m_fields. Each text field forms a pair with its keypad button: moving within a pair is free,
 * while leaving it has the field checked first. PreTranslateMessage does this by looking at mouse
 * presses and keys before the controls get them, with LeavesPair deciding what counts as leaving.
 * Cancel is let through and checked on release, and OnOK checks both fields once more before it
 * takes over format and mode.
 */
#include "wordbank/windows/device_entry_dlg.h"

#include <algorithm>

#include "platform/ui/app.h"
#include "wordbank/plcform/editor_plc_info.h"
#include "wordbank/resource.h"
#include "wordbank/sheet/memory_item.h"
#include "wordbank/windows/numeric_dlg.h"

namespace {

bool IsField(int id)
{
    return id == IDC_DEVICE_TEXT || id == IDC_COUNT_TEXT;
}

bool IsPairMember(int id)
{
    return id == IDC_DEVICE_KEYPAD || id == IDC_COUNT_KEYPAD || IsField(id);
}

int PartnerOf(int id)
{
    // Callers must pass a pair member: the default case stands for IDC_COUNT_KEYPAD but would
    // answer for any other ID too.
    switch (id) {
    case IDC_DEVICE_TEXT: return IDC_DEVICE_KEYPAD;
    case IDC_DEVICE_KEYPAD: return IDC_DEVICE_TEXT;
    case IDC_COUNT_TEXT: return IDC_COUNT_KEYPAD;
    default: return IDC_COUNT_TEXT;
    }
}

// The screen point of a mouse message (its own, not where the cursor is
// now).
POINT ScreenPointOf(const MSG& msg)
{
    // The coordinates are signed: with the mouse captured, or on a monitor left of the primary
    // one, they can be negative, and an unsigned word would turn -1 into 65535.
    POINT point{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    ::ClientToScreen(msg.hwnd, &point);
    return point;
}

bool InWindow(HWND window, POINT point)
{
    RECT rect{};
    return window && ::GetWindowRect(window, &rect) && ::PtInRect(&rect, point);
}

}  // namespace

CDeviceEntryDlg::CDeviceEntryDlg(IMemoryEditorApp& app, CWnd* parent)
    : CDialog(IDD_DEVICE_ENTRY, parent), m_fields(app.GetPlcInfo()), m_app(app)
{
}

CDeviceEntryDlg::~CDeviceEntryDlg() = default;

const CMessageMap* CDeviceEntryDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        OnCommand<&CDeviceEntryDlg::OnDeviceKeypad>(IDC_DEVICE_KEYPAD),
        OnCommand<&CDeviceEntryDlg::OnCountKeypad>(IDC_COUNT_KEYPAD),
        OnMessage<&CDeviceEntryDlg::OnHelp>(WM_HELP),
    };
    static const CMessageMap map(entries, CDialog::GetMessageMap());
    return &map;
}

void CDeviceEntryDlg::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, IDC_DEVICE_TEXT, m_deviceText);
    DDX_Control(exchange, IDC_COUNT_TEXT, m_countText);
    DDX_Control(exchange, IDC_ENTRY_FORMAT, m_formatCombo);
}

BOOL CDeviceEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call has to come first, since UpdateControls selects in m_formatCombo, which must
    // be attached to its control by then.
    UpdateControls();
    return TRUE;
}

void CDeviceEntryDlg::UpdateControls()
{
    SetDlgItemText(IDC_DEVICE_TEXT, m_fields.DeviceText().c_str());
    SetDlgItemText(IDC_COUNT_TEXT, m_fields.CountText().c_str());
    m_formatCombo.SetCurSel(m_fields.m_nFormat);
    ::CheckRadioButton(m_hWnd, IDC_MODE_OVERWRITE, IDC_MODE_APPEND, IDC_MODE_OVERWRITE + m_fields.m_nMode);
}

// Returns 0 for an acceptable field or a control outside the pairs, otherwise the string ID of the
// message to show. A keypad button is checked by the text of its partner field.
UINT CDeviceEntryDlg::ValidateField(int controlId)
{
    if (!IsPairMember(controlId))
        return 0;
    const int field = IsField(controlId) ? controlId : PartnerOf(controlId);
    return m_fields.ValidateField(controlId, GetDlgItemText(field));
}

void CDeviceEntryDlg::OnDeviceKeypad()
{
    CNumericDlg keypad(m_app, this);
    keypad.InitDeviceAddress(DEVICE_ENTRY_USAGE, m_fields.m_nDeviceCode, m_fields.m_nAddress, 255, m_fields.m_nCount);
    if (keypad.DoModal() != IDOK)
        return;
    // Address and device code are both taken over before DeviceText builds the new text from them.
    m_fields.m_nAddress = keypad.m_logic.m_nValue;
    m_fields.m_nDeviceCode = keypad.m_logic.m_nDeviceCode;
    SetDlgItemText(IDC_DEVICE_TEXT, m_fields.DeviceText().c_str());
}

void CDeviceEntryDlg::OnCountKeypad()
{
    // The count is a 16-bit number: the keypad may not offer more, however
    // many words the device has left.
    const DWORD words = WordsLeft(m_app.GetPlcInfo(), m_fields.m_nDeviceCode, m_fields.m_nAddress);
    CNumericDlg keypad(m_app, this);
    // With 70000 words left the limit is 65535; without it LOWORD below would turn an entered
    // 70000 into 4464.
    keypad.InitNumber(KEYPAD_DECIMAL, 1, 0, m_fields.m_nCount, 1, std::min<DWORD>(words, 0xFFFF), 0);
    keypad.m_logic.m_bRadixKeys = 0;
    if (keypad.DoModal() != IDOK)
        return;
    m_fields.m_nCount = LOWORD(keypad.m_logic.m_nValue);
    SetDlgItemText(IDC_COUNT_TEXT, m_fields.CountText().c_str());
}

void CDeviceEntryDlg::OnOK()
{
    // A mnemonic or an Alt key moves the focus without leaving a pair the
    // way the checks see it, so both fields are checked again here.
    for (CEdit* field : {&m_deviceText, &m_countText}) {
        const UINT message = ValidateField(::GetDlgCtrlID(field->m_hWnd));
        if (message != 0) {
            AfxMessageBox(message, MB_OK);
            ::SetFocus(field->m_hWnd);
            SelectField(field->m_hWnd);
            return;
        }
    }
    const int format = m_formatCombo.GetCurSel();
    // Without a selection the index is negative and the earlier format stays.
    if (format >= 0)
        m_fields.m_nFormat = static_cast<BYTE>(format);
    if (::IsDlgButtonChecked(m_hWnd, IDC_MODE_OVERWRITE) == BST_CHECKED)
        m_fields.m_nMode = PLACE_OVERWRITE;
    else if (::IsDlgButtonChecked(m_hWnd, IDC_MODE_INSERT) == BST_CHECKED)
        m_fields.m_nMode = PLACE_INSERT;
    else
        m_fields.m_nMode = PLACE_APPEND;
    EndDialog(IDOK);
}

void CDeviceEntryDlg::SelectField(HWND window)
{
    for (CEdit* field : {&m_deviceText, &m_countText}) {
        if (field->m_hWnd == window)
            field->SetSel(0, -1);
    }
}

// Tells whether a mouse press or key would move the focus out of the pair of focusId, which must
// be a pair member. Messages other than WM_LBUTTONDOWN are taken as key presses, so wParam is read
// as a virtual key.
bool CDeviceEntryDlg::LeavesPair(const MSG& msg, HWND focus, int focusId) const
{
    if (msg.message == WM_LBUTTONDOWN) {
        const POINT point = ScreenPointOf(msg);
        return !InWindow(focus, point) && !InWindow(GetDlgItem(PartnerOf(focusId)), point);
    }
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // From the text field, plain Tab only goes on to its own keypad button and so stays in the
    // pair; Shift+Tab goes backwards out of it, and Enter triggers the default button.
    if (IsField(focusId))
        return msg.wParam == VK_RETURN || (msg.wParam == VK_TAB && shift);
    // From the keypad button, Shift+Tab leads back to its own field.
    if (shift)
        return false;
    switch (msg.wParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_TAB:
        return true;
    default:
        return false;
    }
}

BOOL CDeviceEntryDlg::PreTranslateMessage(MSG* msg)
{
    // The keypad this dialog opens passes its mouse messages on to its
    // owner; with the focus in another window there is no pair to leave.
    HWND focus = ::GetFocus();
    if (!focus || msg->message == WM_PAINT || !::IsChild(m_hWnd, focus))
        return CDialog::PreTranslateMessage(msg);
    HWND cancel = GetDlgItem(IDCANCEL);

    // Leaving a field for Cancel checks the field once Cancel is released:
    // an invalid text takes the focus back.
    if ((msg->message == WM_LBUTTONUP || msg->message == WM_KEYUP) && focus == cancel && m_pLastFocus) {
        const BOOL result = CDialog::PreTranslateMessage(msg);
        if (ValidateField(::GetDlgCtrlID(m_pLastFocus)) != 0) {
            SelectField(m_pLastFocus);
            ::SetFocus(m_pLastFocus);
            // Cleared so that the next release on Cancel does not check the same control again
            // unless the focus has been elsewhere in between.
            m_pLastFocus = nullptr;
        }
        return result;
    }

    // A press on Cancel must not update m_pLastFocus, and it is left out of `press` below, so an
    // invalid field cannot block Cancel.
    const bool pressOnCancel = msg->message == WM_LBUTTONDOWN && InWindow(cancel, ScreenPointOf(*msg));
    if (!pressOnCancel && focus != cancel)
        m_pLastFocus = focus;

    const bool press = msg->message == WM_LBUTTONDOWN && !pressOnCancel;
    const int focusId = ::GetDlgCtrlID(focus);
    if (!(press || msg->message == WM_KEYDOWN) || !IsPairMember(focusId))
        return CDialog::PreTranslateMessage(msg);

    // Keys and presses that stay within the pair give 0 here, so a half-typed text is not
    // complained about.
    const UINT message = LeavesPair(*msg, focus, focusId) ? ValidateField(focusId) : 0;
    if (message != 0) {
        AfxMessageBox(message, MB_OK);
        if (IsField(focusId))
            SelectField(focus);
        // Returning TRUE swallows the message, so the press or key never reaches its target and
        // the focus stays in the pair.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
