// The end-to-end tests' installation of WordBank_V3: the program, its
// libraries and the sample PLC files in a folder of their own, and the
// user's steps that the tests and the demo share.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/installed_program.h"

// A program folder below `root` with the program, its libraries and the
// PLCFiles folder beside it.
fs::path InstallWordBank(const fs::path& root);

// A string of the English or Japanese language library.
std::wstring EditorString(UINT id, bool japanese = false);

// WordBank_V3 started from its installation.
class CRunningEditor : public CProgramProcess {
public:
    CRunningEditor() : CProgramProcess(L"WordBank_V3.exe") {}

    // The main window: the visible window with the sheet tabs.
    HWND WaitForMain(DWORD timeoutMs = 20000) { return WaitForWindowWith(1000, timeoutMs); }

    // Puts the items of `device` (its text, e.g. "WD0100") in data format
    // `format` at `row` of the visible sheet through the device entry.
    bool EnterDevice(HWND main, int row, const std::wstring& device, int format);
    // Types `value` into the value cell of `row` of the visible sheet.
    bool TypeValue(HWND main, int row, const std::wstring& value);
    // Presses Read or Write and waits until the transfer has ended: the
    // main window enabled again, or a message box up. The box's text, or
    // an empty text; the box is answered with OK.
    std::wstring Transfer(HWND main, bool read, DWORD timeoutMs = 30000);
    // True when no transfer dialog of the program is open.
    bool TransferDialogGone();
};
