/*
 * Runs a modal dialog that edits one device's communication settings and stores the result. The
 * exported function passes its arguments to RunSettingsDialog, which copies the device's block
 * into a DialogState on its stack and gives the dialog procedure a pointer to it. The procedure
 * fills the controls from that copy when the dialog opens and reads them back on OK. Only after
 * that does the edited block go to the communication library and the caller's context, so Cancel
 * leaves both as they were.
 */
#include "platform/qzzorlnset/qzzorlnset.h"

#include <cstring>
#include <iterator>
#include <string>

#include "platform/qzzorlnset/comm_settings_form.h"
#include "platform/qzzorlnset/qzzorlnset_resource.h"
#include "platform/qzzoruserif/qzzoruserif.h"

// The linker puts this symbol at the base of the module holding this code, so its address serves
// as the instance handle and the dialog template is found here, whichever program loaded the
// module.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr int MAX_OPTION_WORDS = 64;

// FillControls and ReadControls both walk this table, so a row added here is shown and read back
// alike.
const struct {
    int control;
    SettingField field;
} FIELD_CONTROLS[] = {
    {IDC_CONNECTION_TYPE, SettingField::ConnectionType},
    {IDC_COM_PORT, SettingField::ComPort},
    {IDC_BAUD, SettingField::Baud},
    {IDC_DATA_BITS, SettingField::DataBits},
    {IDC_PARITY, SettingField::Parity},
    {IDC_STOP_BITS, SettingField::StopBits},
};

// Entry i is the check box for AUTO_SET_BITS[i], so both arrays must keep the same order; the
// assertion compares only their lengths.
const int AUTO_SET_CONTROLS[] = {IDC_AUTO_DATA_BITS, IDC_AUTO_PARITY, IDC_AUTO_BAUD};
static_assert(std::size(AUTO_SET_CONTROLS) == std::size(AUTO_SET_BITS));

struct DialogState {
    int device;
    std::wstring caption;
    CommSettingsBlock block;
};

void FillControls(HWND dialog, const DialogState& state)
{
    SetWindowTextW(dialog, state.caption.c_str());
    SetDlgItemTextW(dialog, IDC_DEVICE_NUMBER, (L"Device " + std::to_wstring(state.device)).c_str());
    for (const auto& fc : FIELD_CONTROLS) {
        HWND combo = GetDlgItem(dialog, fc.control);
        const std::int16_t current = FieldValue(state.block, fc.field);
        for (const SettingChoice& choice : FieldChoices(fc.field, current)) {
            const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.text.c_str()));
            // A sorted combo box may place an entry elsewhere than last, so the value travels as
            // item data at the returned index and is never worked out from the position.
            SendMessageW(combo, CB_SETITEMDATA, index, choice.value);
            if (choice.value == current)
                SendMessageW(combo, CB_SETCURSEL, index, 0);
        }
    }
    for (size_t i = 0; i < std::size(AUTO_SET_CONTROLS); ++i)
        CheckDlgButton(dialog, AUTO_SET_CONTROLS[i],
                       (state.block.autoSetOptions & AUTO_SET_BITS[i]) ? BST_CHECKED : BST_UNCHECKED);
}

void ReadControls(HWND dialog, DialogState& state)
{
    for (const auto& fc : FIELD_CONTROLS) {
        HWND combo = GetDlgItem(dialog, fc.control);
        const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // Without a selection the field keeps the value it had in the block.
        if (index != CB_ERR)
            SetFieldValue(state.block, fc.field, static_cast<std::int16_t>(SendMessageW(combo, CB_GETITEMDATA, index, 0)));
    }
    for (size_t i = 0; i < std::size(AUTO_SET_CONTROLS); ++i) {
        // Bits without a check box survive: options 0x0015 with only the parity box ticked become
        // 0x0016.
        if (IsDlgButtonChecked(dialog, AUTO_SET_CONTROLS[i]) == BST_CHECKED)
            state.block.autoSetOptions |= AUTO_SET_BITS[i];
        else
            state.block.autoSetOptions &= static_cast<std::uint16_t>(~AUTO_SET_BITS[i]);
    }
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        // Messages can arrive before WM_INITDIALOG has stored the pointer; it is null until then,
        // hence the test at IDOK.
        auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
        switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            FillControls(dialog, *reinterpret_cast<DialogState*>(lParam));
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK && state) {
                ReadControls(dialog, *state);
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        }
    } catch (...) {
        // An exception must not pass through the system code that calls this procedure. The -1
        // becomes the dialog's result and RunSettingsDialog returns it as a failure.
        EndDialog(dialog, -1);
    }
    return FALSE;
}

int RunSettingsDialog(CommContext* context, const wchar_t* appName, HWND owner, const WORD* options, int optionCount)
{
    // The option words are read within the count the caller gave, nothing more.
    if (optionCount < 0 || optionCount > MAX_OPTION_WORDS || (optionCount > 0 && !options))
        return -1;
    WORD optionWords[MAX_OPTION_WORDS] = {};
    if (optionCount > 0)
        std::memcpy(optionWords, options, optionCount * sizeof(WORD));

    DialogState state{};
    state.device = context ? context->deviceNumber : 0;
    if (state.device < 0)
        return -1;
    const BYTE* data = UifGetDeviceData(static_cast<WORD>(state.device));
    if (!data)
        return -1;
    std::memcpy(&state.block, data + UIF_DEVICE_SETTINGS_OFFSET, sizeof(state.block));
    state.caption = L"Communication Settings";
    if (appName && *appName)
        state.caption += std::wstring(L" - ") + appName;

    const INT_PTR result =
        DialogBoxParamW(reinterpret_cast<HINSTANCE>(&__ImageBase), MAKEINTRESOURCEW(IDD_COMM_SETTINGS), owner,
                        SettingsDialogProc, reinterpret_cast<LPARAM>(&state));
    // DialogBoxParamW gives 0 or -1 when it cannot show the dialog; both become -1 here, which
    // keeps 0 for Cancel alone.
    if (result != IDOK)
        return result == IDCANCEL ? 0 : -1;
    UifApplyDeviceSettings(static_cast<WORD>(state.device), &state.block);
    if (context)
        std::memcpy(&context->settings, &state.block, sizeof(state.block));
    return 1;
}

} // namespace

extern "C" int LNSET_API ShowCommSettingsDialog(CommContext* context, const wchar_t* appName, HWND owner,
                                                const wchar_t*, const wchar_t*, int, int, const WORD* options,
                                                int optionCount, int, int, int, int, int)
{
    // Callers sit behind a C interface, so an exception such as a failed allocation is turned into
    // the error result.
    try {
        return RunSettingsDialog(context, appName, owner, options, optionCount);
    } catch (...) {
        return -1;
    }
}
