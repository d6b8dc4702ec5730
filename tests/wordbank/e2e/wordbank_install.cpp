/*
 * Installs the program into a test folder and drives its windows the way a user would. The
 * installation copies a fixed list of files, and the language libraries in that list are also
 * where expected texts are looked up. The steps work on the main window's item list: column 0
 * leads to the device entry window, column 1 takes a typed value, and a transfer is then started
 * by button. Clicks and keys that open or close windows are posted, so each such step polls window
 * state until the program has caught up or a time limit passes.
 */
#include "wordbank_install.h"

#include <vector>

#include "tools/automation/remote_control.h"
#include "wordbank/resource.h"

namespace {

// The executable name has to match the one CRunningEditor passes to CProgramProcess, and the two
// RES_WBK libraries are the ones EditorString reads.
const std::vector<const wchar_t*> FILES = {L"WordBank_V3.exe", L"QzZorUserIF.dll", L"QzTqWin.dll",
                                           L"QzTqWinEnu.dll",  L"QzTqWinJpn.dll",  L"QzZorLnSet.dll",
                                           L"RES_WBK_ENU.dll", L"RES_WBK_JPN.dll"};

}  // namespace

fs::path InstallWordBank(const fs::path& root)
{
    return InstallFiles(root, FILES);
}

std::wstring EditorString(UINT id, bool japanese)
{
    return LibraryString(japanese ? L"RES_WBK_JPN.dll" : L"RES_WBK_ENU.dll", id);
}

// False means some step failed or timed out; the entry window may then still be open, because
// nothing here closes it.
bool CRunningEditor::EnterDevice(HWND main, int row, const std::wstring& device, int format)
{
    if (ClickListCell(main, IDC_ITEM_LIST, row, 0) != ControlResult::Ok)
        return false;
    HWND entry = WaitForWindowWith(IDC_DEVICE_TEXT, HANG_MS);
    if (!entry)
        return false;
    if (SetControlText(entry, IDC_DEVICE_TEXT, device) != ControlResult::Ok ||
        SelectComboItem(entry, IDC_ENTRY_FORMAT, format) != ControlResult::Ok)
        return false;
    // Enter in the field checks it and then presses OK, as a user's would.
    PostKey(FindControl(entry, IDC_DEVICE_TEXT), VK_RETURN);
    // Both conditions matter: the entry window can be gone a moment before the main window accepts
    // input again, and the next click needs it enabled.
    return WaitUntil([&] { return !IsWindow(entry) && IsWindowEnabled(main); }, HANG_MS);
}

// The click on column 1 comes first so that the cell is selected when the text arrives. Success
// says only that the typing went through; the cell is not read back.
bool CRunningEditor::TypeValue(HWND main, int row, const std::wstring& value)
{
    return ClickListCell(main, IDC_ITEM_LIST, row, 1) == ControlResult::Ok &&
           TypeText(main, IDC_ITEM_LIST, value) == ControlResult::Ok;
}

std::wstring CRunningEditor::Transfer(HWND main, bool read, DWORD timeoutMs)
{
    // Until the click is taken in, the main window is enabled and no
    // transfer dialog is up: the transfer would seem over before it began.
    if (PostButtonClick(main, read ? IDC_READ_SHEET : IDC_WRITE_SHEET, FindControl(main, IDC_ITEM_LIST)) !=
        ControlResult::Ok)
        return L"(button not pressed)";
    std::wstring text;
    // The unsigned difference from `start` stays right even when the tick count wraps to zero
    // during the wait.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        // A zero wait only polls, so each round can also notice a transfer that ended without a
        // box.
        if (HWND box = WaitForMessageBox(0, text)) {
            PressMessageBoxButton(box, IDOK);
            // The result is ignored: the box's text is returned even if the main window stays
            // disabled.
            WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main); }, HANG_MS);
            return text;
        }
        // An enabled main window alone is not enough, so the transfer dialog must be gone as well.
        if (IsWindowEnabled(main) && TransferDialogGone())
            return L"";
        Sleep(50);
    }
    return L"(transfer did not end)";
}

bool CRunningEditor::TransferDialogGone()
{
    return WaitForWindowWith(IDC_TRANSFER_MESSAGE, 0) == nullptr;
}
