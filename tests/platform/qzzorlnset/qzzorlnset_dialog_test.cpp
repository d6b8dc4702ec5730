// The settings library as the programs call it: ordinal 3 with the
// arguments of the communication-settings command, its dialog driven from a
// second thread while the call runs, and the communication library's
// device settings checked afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/qzzorlnset/qzzorlnset_resource.h"
#include "platform/qzzoruserif/qzzoruserif.h"
#include "tools/automation/remote_control.h"

namespace {

using ShowDialogFn = int(__stdcall*)(CommContext*, const wchar_t*, HWND, const wchar_t*, const wchar_t*, int, int,
                                     const WORD*, int, int, int, int, int, int);

// Looks the function up by number: MAKEINTRESOURCEA(3) stands where a name would go. Gives null if
// the library or the ordinal is absent. The module is never freed here, so the returned pointer
// stays usable.
ShowDialogFn ShowDialogByOrdinal()
{
    HMODULE module = LoadLibraryW(L"QzZorLnSet.dll");
    return module ? reinterpret_cast<ShowDialogFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(3)))) : nullptr;
}

// Takes a snapshot by copying, so later changes to the device data do not alter what a test
// compares.
CommSettingsBlock DeviceSettings(WORD device)
{
    CommSettingsBlock block;
    std::memcpy(&block, UifGetDeviceData(device) + UIF_DEVICE_SETTINGS_OFFSET, sizeof(block));
    return block;
}

bool SameBytes(const CommSettingsBlock& a, const CommSettingsBlock& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Settings with every byte the dialog does not show set to a pattern, so a
// lost byte shows.
CommSettingsBlock PatternedSettings(std::int16_t port, std::int16_t baud, std::uint16_t autoSet)
{
    CommSettingsBlock block;
    std::memset(&block, 0x5A, sizeof(block));
    block.connectionType = CONNECTION_RS232C;
    block.comPort = port;
    block.baudCode = baud;
    block.dataBits = 8;
    block.parity = 0;
    block.stopBits = 1;
    block.autoSetOptions = autoSet;
    return block;
}

std::wstring SelectedText(HWND dialog, int id)
{
    std::wstring text;
    GetControlText(FindControl(dialog, id), text);
    return text;
}

// The result stays -2 if the function could not be found and so was never called; the tests expect
// 1, 0 or -1 from a real call.
struct DialogRun {
    int result = -2;
    bool dialogSeen = false;
    std::wstring caption;
};

// Calls ordinal 3 with the arguments of the communication-settings command
// while `drive` works the dialog from another thread.
DialogRun CallWithDriver(CommContext* context, const wchar_t* appName, const std::function<void(HWND)>& drive,
                   int optionCount = 17)
{
    const std::wstring title = std::wstring(L"Communication Settings") + (*appName ? L" - " : L"") + appName;
    DialogRun run;
    // The thread has to start before the call, which does not return until the dialog is closed.
    // It writes only dialogSeen and caption while the calling thread writes only result, so the
    // two share `run` without a lock.
    std::thread driver([&] {
        // If no such window appears within 10 seconds, the thread ends with dialogSeen still
        // false, which the tests check before anything else in the run.
        HWND dialog = WaitForTopWindow(title, 10000);
        run.dialogSeen = dialog != nullptr;
        if (dialog) {
            wchar_t caption[128] = {};
            GetWindowTextW(dialog, caption, 128);
            run.caption = caption;
            drive(dialog);
        }
    });
    WORD options[17] = {};
    options[4] = options[6] = options[16] = 1;
    ShowDialogFn show = ShowDialogByOrdinal();
    if (show)
        run.result = show(context, appName, nullptr, L"", L"", 0, 0, options, optionCount, 0, 0, 0, 1, 0);
    // The thread refers to `title`, `run` and `drive` by reference, so it must have ended before
    // this function returns. Destroying a thread that was not joined would also end the program.
    driver.join();
    return run;
}

// A context as the command prepares it: zeroed, initialised, registered.
CommContext PreparedContext(std::int16_t device)
{
    CommContext context;
    std::memset(&context, 0, sizeof(context));
    UifInitContext(&context, 2);
    UifRegisterApplication(&context, L"TARVO");
    // Set after the initialisation, so nothing that call writes can replace the chosen device.
    context.deviceNumber = device;
    return context;
}

} // namespace

TEST(CommSettingsDialog, ShowsTheDeviceSettingsAndOkAppliesTheEdits)
{
    ASSERT_TRUE(ShowDialogByOrdinal()) << "ordinal 3";
    // The bit 0x0100 is set beside the parity option to show that OK keeps option bits the test
    // does not touch.
    const CommSettingsBlock start = PatternedSettings(5, 3, 0x0100 | AUTOSET_VARY_PARITY);
    UifApplyDeviceSettings(2, &start);
    CommContext context = PreparedContext(2);

    std::wstring port, baud;
    bool parityChecked = false;
    const DialogRun run = CallWithDriver(&context, L"TARVO", [&](HWND dialog) {
        port = SelectedText(dialog, IDC_COM_PORT);
        baud = SelectedText(dialog, IDC_BAUD);
        parityChecked = IsDlgButtonChecked(dialog, IDC_AUTO_PARITY) == BST_CHECKED;
        // Items count from 0: the port list starts at COM1, so item 2 is port 3, and baud item 1
        // has code 4. Both differ from the starting values 5 and 3.
        SelectComboItem(dialog, IDC_COM_PORT, 2);
        SelectComboItem(dialog, IDC_BAUD, 1);
        ClickButton(dialog, IDC_AUTO_BAUD);
        ClickButton(dialog, IDOK);
    });
    ASSERT_TRUE(run.dialogSeen);
    EXPECT_EQ(run.caption, L"Communication Settings - TARVO");
    EXPECT_EQ(port, L"COM5");
    EXPECT_EQ(baud, L"9600");
    EXPECT_TRUE(parityChecked);
    EXPECT_EQ(run.result, 1);

    // Starting from a copy of the original block means that each byte apart from these three
    // fields must come back unchanged, the 0x5A pattern included.
    CommSettingsBlock expected = start;
    expected.comPort = 3;
    expected.baudCode = 4;
    expected.autoSetOptions = 0x0100 | AUTOSET_VARY_PARITY | AUTOSET_VARY_BAUD;
    EXPECT_TRUE(SameBytes(DeviceSettings(2), expected)) << "device block: edited fields only";
    EXPECT_TRUE(SameBytes(context.settings, expected)) << "the context takes the same settings";
}

TEST(CommSettingsDialog, CancelChangesNothing)
{
    const CommSettingsBlock start = PatternedSettings(1, 7, 0);
    UifApplyDeviceSettings(3, &start);
    CommContext context = PreparedContext(3);
    // The whole context is kept, not just its settings, so a change to any of its bytes by a
    // cancelled dialog is noticed.
    const CommContext before = context;

    const DialogRun run = CallWithDriver(&context, L"TARVO", [](HWND dialog) {
        // An edit is made before cancelling, since without one the test would pass even if Cancel
        // applied the fields.
        SelectComboItem(dialog, IDC_COM_PORT, 4);
        ClickButton(dialog, IDCANCEL);
    });
    ASSERT_TRUE(run.dialogSeen);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(SameBytes(DeviceSettings(3), start));
    EXPECT_EQ(std::memcmp(&context, &before, sizeof(context)), 0);
}

// A failed registration leaves the command without a context: the dialog
// still opens, for device 0, and a value it does not list survives OK.
TEST(CommSettingsDialog, WithoutContextEditsDeviceZeroAndKeepsUnlistedValues)
{
    // Baud code 9 is not in the dialog's list, so it shows as "(9)". OK must write 9 back rather
    // than fall to a listed code, which leaves the block equal to `start`.
    const CommSettingsBlock start = PatternedSettings(2, 9, 0);
    UifApplyDeviceSettings(0, &start);
    std::wstring baud;
    const DialogRun run = CallWithDriver(nullptr, L"", [&](HWND dialog) {
        baud = SelectedText(dialog, IDC_BAUD);
        ClickButton(dialog, IDOK);
    });
    ASSERT_TRUE(run.dialogSeen);
    EXPECT_EQ(run.caption, L"Communication Settings");
    EXPECT_EQ(baud, L"(9)");
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(SameBytes(DeviceSettings(0), start));
}

TEST(CommSettingsDialog, RefusesOptionCountsItCannotRead)
{
    ShowDialogFn show = ShowDialogByOrdinal();
    ASSERT_TRUE(show);
    WORD options[17] = {};
    // No driver thread runs here, so the refusal has to come before a dialog opens, or the call
    // would wait for a user. The count 65 also exceeds the 17 words actually passed, so it must be
    // refused before they are read.
    for (int count : {-1, 65}) {
        EXPECT_EQ(show(nullptr, L"", nullptr, L"", L"", 0, 0, options, count, 0, 0, 0, 1, 0), -1) << count;
    }
    EXPECT_EQ(show(nullptr, L"", nullptr, L"", L"", 0, 0, nullptr, 17, 0, 0, 0, 1, 0), -1) << "no option words";
}
