// QzTqWin as the programs call it, under Wine: loaded from a folder of its
// own beside the communication library stand-in, against the simulated
// display, with its status dialog driven like a user would and the stand-in's
// call log showing what was called.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "addons/autoset/resource.h"
#include "tests/addons/autoset/tqwin_session.h"
#include "tests/addons/autoset/tqwin_test_support.h"
#include "tests/shell/call_log_win32.h"
#include "tests/support/ascii_text.h"
#include "tests/support/display_sim_process.h"
#include "tools/automation/remote_control.h"
#include "tools/automation/window_capture.h"

namespace {

const wchar_t ENGLISH_TITLE[] = L"Automatic Connection";
const wchar_t JAPANESE_TITLE[] = L"自動接続";
const wchar_t BUILT_IN_TITLE[] = L"自動KRT接続状態画面";
const wchar_t ENGLISH_CONNECTING[] = L"Connecting to the display. Please wait...";
const wchar_t ENGLISH_CONNECTED[] = L"Connected to the display.";
const wchar_t* const RESOURCE_LIBRARIES[] = {L"QzTqWinEnu.dll", L"QzTqWinJpn.dll"};
// Has to cover the probes and the silent search, which AutoSet goes through before its dialog
// appears.
constexpr DWORD WINDOW_TIMEOUT_MS = 20000;

// The block SetUp stores before each test. Line() gives it as 7/0/8, and the dialog shows it as
// RS232C, COM1 and 115200, the last for baud code 7.
CommSettingsBlock DefaultSettings()
{
    CommSettingsBlock block{};
    block.connectionType = CONNECTION_RS232C;
    block.comPort = 1;
    block.baudCode = 7;
    block.dataBits = 8;
    block.parity = 0;
    block.stopBits = 1;
    return block;
}

// The order is baud code, parity, data bits, while the simulator's "serial" command takes data
// bits before parity: a display set with "serial 4,8,2" is matched by "4/2/8".
std::string Line(const CommSettingsBlock& block)
{
    return std::to_string(block.baudCode) + "/" + std::to_string(block.parity) + "/" + std::to_string(block.dataBits);
}

// The library, the session and the simulated display are created once and shared by all tests of
// the suite. Whatever a test can change, such as the stored settings, the display's behaviour and
// the installed resource libraries, is therefore put back in SetUp.
class TqWinTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new fs::path(InstallTqWin("main", {{RESOURCE_LIBRARIES[0], RESOURCE_LIBRARIES[0]},
                                                      {RESOURCE_LIBRARIES[1], RESOURCE_LIBRARIES[1]}}));
        s_session = new CTqWinSession;
        ASSERT_TRUE(s_session->Load(s_folder->wstring()));
        DisplayImage image;
        image.modelCode = 0x31;
        s_display = new CDisplaySimProcess;
        ASSERT_TRUE(s_display->Start(image));
    }
    static void TearDownTestSuite()
    {
        delete s_display;
        delete s_session;
        // QzTqWin.dll is still loaded at this point, which can keep its file from being deleted.
        // The error_code overload lets the tear-down go on without an exception.
        std::error_code ignored;
        fs::remove_all(*s_folder, ignored);
        delete s_folder;
    }
    void SetUp() override
    {
        // If the suite's set-up stopped at a failed Load, s_display is still null, and the lines
        // below would use it.
        ASSERT_TRUE(s_display);
        m_log = TempPath("zd_tqwin_calls.log");
        DeleteFileA(m_log.c_str());
        SetEnvironmentVariableA("ZD_DISPLAY", s_display->Address().c_str());
        SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "200");
        ASSERT_EQ(s_display->Control("clear"), "ok");
        ASSERT_EQ(s_display->Control("serial any"), "ok");
        // The test of the built-in dialog deletes these files from the shared folder, so they are
        // copied again whatever order the tests run in.
        for (const wchar_t* file : RESOURCE_LIBRARIES)
            fs::copy_file(ProgramFolder() / file, *s_folder / file, fs::copy_options::overwrite_existing);
        const CommSettingsBlock block = DefaultSettings();
        // A successful search leaves the settings it found in the device's stored block. Without
        // this, the next test would start from them instead of 7/0/8.
        s_session->uif.ApplyDeviceSettings(0, &block);
    }
    void TearDown() override { s_session->Close(); }

    // Opens the connection, then logs the calls of the automatic setting.
    void Open(int language, WORD options)
    {
        ASSERT_EQ(s_session->Open(language, options), 0);
        // Logging starts only after the connection is open and stops as soon as AutoSet returns,
        // so Calls() holds neither the session's own opening calls nor those of its Close().
        SetEnvironmentVariableA("ZD_UIF_LOG", m_log.c_str());
    }
    // The setting on a thread of its own, so that this thread can drive
    // its dialog.
    std::future<int> StartAutoSet()
    {
        // The future of std::async waits for its thread when destroyed, so a test that returns
        // early still lets AutoSet finish before TearDown closes the connection under it.
        return std::async(std::launch::async, [] {
            const int result = s_session->AutoSet();
            // Done before the result becomes ready, so a test that calls get() first reads a
            // finished log from Calls().
            SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);
            return result;
        });
    }
    int AutoSet()
    {
        const int result = s_session->AutoSet();
        SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);
        return result;
    }
    std::string Calls() const { return LoggedOrdinals(m_log); }
    static CommContext& Context() { return s_session->context; }

    static fs::path* s_folder;
    static CTqWinSession* s_session;
    static CDisplaySimProcess* s_display;
    std::string m_log;
};

fs::path* TqWinTest::s_folder = nullptr;
CTqWinSession* TqWinTest::s_session = nullptr;
CDisplaySimProcess* TqWinTest::s_display = nullptr;

// The calls up to the point where both probes at the present settings, the two 180s, have gone
// unanswered. When the first probe is answered there is just one 180, so that test spells out its
// own list.
const std::string START = "256 151 1 282 59 180 180";

TEST_F(TqWinTest, AnsweredAtThePresentSettings)
{
    Open(0, AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY);
    EXPECT_EQ(AutoSet(), 0);
    EXPECT_EQ(Calls(), "256 151 1 282 59 180 61") << "no search, no dialog, no restore";
    EXPECT_EQ(Line(Context().settings), "7/0/8");
    EXPECT_EQ(Line(s_session->DeviceSettings()), "7/0/8");
}

// The display answers only at baud code 4, parity 2 and 8 data bits. Both probes at the stored
// 7/0/7 fail, then each "138 180" pair tries one row and the fifth pair, row 4, is answered. The
// result has 8 data bits although the options do not vary them, so the 8 comes from the row and
// not from the stored block.
TEST_F(TqWinTest, FoundByTheSilentSearch)
{
    CommSettingsBlock stored = DefaultSettings();
    stored.dataBits = 7;
    s_session->uif.ApplyDeviceSettings(0, &stored);
    ASSERT_EQ(s_display->Control("serial 4,8,2"), "ok");
    Open(0, AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY);
    EXPECT_EQ(AutoSet(), 0);
    EXPECT_EQ(Calls(), START + " 151 138 180 138 180 138 180 138 180 138 180 61") << "rows 0 to 4";
    EXPECT_EQ(Line(Context().settings), "4/2/8");
    EXPECT_EQ(Line(s_session->DeviceSettings()), "4/2/8");
}

TEST_F(TqWinTest, FoundByTheDialog)
{
    // The probes and the silent search go unanswered; the dialog's first
    // candidate is answered.
    ASSERT_EQ(s_display->Control("fault no-answer,times=11"), "ok");
    Open(0, AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY);
    std::future<int> result = StartAutoSet();
    HWND dialog = WaitForTopWindow(ENGLISH_TITLE, WINDOW_TIMEOUT_MS);
    ASSERT_TRUE(dialog);
    // Read before the wait for the answered text, so the measured span takes in the pause that
    // follows that text.
    const ULONGLONG shown = GetTickCount64();
    EXPECT_TRUE(WaitUntil([&] { return ControlText(dialog, IDC_TQ_WAIT) == ENGLISH_CONNECTED; }, 10000))
        << Narrow(ControlText(dialog, IDC_TQ_WAIT));
    EXPECT_EQ(result.get(), 0);
    EXPECT_GE(GetTickCount64() - shown, 2000u) << "the answered settings stay up for 2 s";
    EXPECT_EQ(Line(Context().settings), "3/1/8") << "the dialog's block, candidate 0";
    EXPECT_EQ(Calls(), START + " 151 138 180 138 180 138 180 138 180 138 180 138 180 138 180 138 180 138 180 138 180 61");
}

// A window of the calling thread that never validates its paint region
// keeps a paint message waiting the whole time: the 2 s pause after the
// answer still ends.
LRESULT CALLBACK NeverPaintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_PAINT ? 0 : DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(TqWinTest, PauseAfterTheAnswerEndsBesideAWindowThatNeverPaints)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NeverPaintedProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZdNeverPainted";
    RegisterClassW(&windowClass);
    ASSERT_EQ(s_display->Control("fault no-answer,times=11"), "ok");
    Open(0, AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY);
    // Declared before the future of the thread that refers to it, so it is destroyed only after
    // that thread has ended.
    std::promise<HWND> made;
    std::future<HWND> neverPainted = made.get_future();
    std::future<int> result = std::async(std::launch::async, [&made] {
        // Paint messages go to the thread that created the window, so it has to be made on the
        // thread that runs AutoSet to disturb the pause there. DestroyWindow, too, works only from
        // that thread.
        HWND window = CreateWindowExW(WS_EX_NOACTIVATE, L"ZdNeverPainted", L"", WS_POPUP, 0, 0, 40, 40, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(window, SW_SHOWNA);
        // Starts the window with nothing to paint, so that the probes, the search and the dialog
        // run undisturbed until the test invalidates it.
        ValidateRect(window, nullptr);
        made.set_value(window);
        const int answer = s_session->AutoSet();
        SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);
        DestroyWindow(window);
        return answer;
    });
    HWND window = neverPainted.get();
    ASSERT_TRUE(window);
    HWND dialog = WaitForTopWindow(ENGLISH_TITLE, WINDOW_TIMEOUT_MS);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return ControlText(dialog, IDC_TQ_WAIT) == ENGLISH_CONNECTED; }, 10000));
    // The answered text is up, so the pause has begun; from here on a paint message is waiting on
    // AutoSet's thread.
    InvalidateRect(window, nullptr, FALSE);
    // A bounded wait, because get() alone would hang the test if the pause never ended.
    const bool ended = result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ValidateRect(window, nullptr); // lets a pause that did not end go on
    EXPECT_TRUE(ended) << "the pause outlived its 2 s";
    EXPECT_EQ(result.get(), 0);
}

// Only parity may vary, so the baud code stays at 7 and a display set to 4 never answers. After
// the two probes the log shows three silent tries of "138 180", then three dialog candidates of
// "138 180 180", each probed twice, and last "138 15" for the restore.
TEST_F(TqWinTest, NothingAnswersAnyParity)
{
    ASSERT_EQ(s_display->Control("serial 4,8,0"), "ok");
    Open(0, AUTOSET_VARY_PARITY);
    std::future<int> result = StartAutoSet();
    HWND dialog = WaitForTopWindow(ENGLISH_TITLE, WINDOW_TIMEOUT_MS);
    ASSERT_TRUE(dialog);
    HWND progress = FindControl(dialog, IDC_TQ_PROGRESS);
    PBRANGE range{};
    // The control writes into range through the pointer, which works because the dialog belongs to
    // this same process. The upper limit of 3 matches the three parity candidates.
    SendMessageW(progress, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 3);
    // What the dialog shows, read from its controls.
    EXPECT_EQ(ControlText(dialog, IDC_TQ_NAME), L"TARVO");
    EXPECT_EQ(ControlText(dialog, IDC_TQ_TYPE), L"RS232C");
    EXPECT_EQ(ControlText(dialog, IDC_TQ_PORT), L"COM1");
    EXPECT_EQ(ControlText(dialog, IDC_TQ_BAUD), L"115200");
    EXPECT_EQ(ControlText(dialog, IDC_TQ_DATA_BITS), L"8");
    EXPECT_EQ(ControlText(dialog, IDC_TQ_STOP_BITS), L"1");
    // The dialog moves from candidate to candidate while its controls are being read, so any of
    // the three parities is right. The other fields stay fixed because only parity varies.
    const std::wstring parity = ControlText(dialog, IDC_TQ_PARITY);
    EXPECT_TRUE(parity == L"ODD" || parity == L"EVEN" || parity == L"NON") << Narrow(parity);
    EXPECT_EQ(ControlText(dialog, IDC_TQ_WAIT), ENGLISH_CONNECTING);
    SaveWindowImage(dialog, L"tqwin_status_english.png");

    EXPECT_EQ(result.get(), UIF_ERR_AUTOSET_FAILED);
    EXPECT_EQ(Calls(), START + " 151 138 180 138 180 138 180 138 180 180 138 180 180 138 180 180 138 15 61")
        << "rows 0, 3, 6 silently, the same in the dialog, then the restore";
    EXPECT_EQ(Line(s_session->DeviceSettings()), "7/0/8") << "the saved block is applied again";
}

TEST_F(TqWinTest, CancelGivesUp)
{
    // Without a times value the fault is not used up after a number of tries, unlike the 11 in the
    // tests above, so no candidate is answered before the click.
    ASSERT_EQ(s_display->Control("fault no-answer"), "ok");
    Open(0, AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY);
    std::future<int> result = StartAutoSet();
    HWND dialog = WaitForTopWindow(ENGLISH_TITLE, WINDOW_TIMEOUT_MS);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(ClickCancelWhenReady(dialog));
    EXPECT_EQ(result.get(), UIF_ERR_AUTOSET_FAILED);
    EXPECT_TRUE(WaitForWindowGone(ENGLISH_TITLE, 5000));
    const std::string calls = Calls();
    // Only the end of the log is fixed: how many candidates were tried before the click depends on
    // timing.
    EXPECT_TRUE(calls.ends_with(" 138 15 61")) << calls;
    EXPECT_EQ(Line(s_session->DeviceSettings()), "7/0/8");
}

// The built-in dialog has a Japanese title as well, but a different one, so finding this title
// shows that the dialog came from the resource library.
TEST_F(TqWinTest, JapaneseLibraryFromTheLibraryFolder)
{
    ASSERT_EQ(s_display->Control("fault no-answer"), "ok");
    Open(1, AUTOSET_VARY_DATABITS);
    std::future<int> result = StartAutoSet();
    HWND dialog = WaitForTopWindow(JAPANESE_TITLE, WINDOW_TIMEOUT_MS);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ControlText(dialog, IDC_TQ_WAIT), L"表示器と接続中です。しばらくお待ちください...");
    EXPECT_TRUE(ClickCancelWhenReady(dialog));
    EXPECT_EQ(result.get(), UIF_ERR_AUTOSET_FAILED);
}

// A call that loaded a library and freed it, then a call that finds none:
// the message names the system-language attempt and the built-in template
// comes up, from this library and not from the freed one.
TEST_F(TqWinTest, WithoutResourceLibrariesTheBuiltInDialogIsUsed)
{
    Open(0, 0);
    ASSERT_EQ(AutoSet(), 0);
    // Open zero-fills the shared context, so the first connection has to be closed while the
    // context still describes it.
    s_session->Close();
    for (const wchar_t* file : RESOURCE_LIBRARIES)
        ASSERT_TRUE(fs::remove(*s_folder / file));

    ASSERT_EQ(s_display->Control("fault no-answer"), "ok");
    Open(0, AUTOSET_VARY_DATABITS);
    std::future<int> result = StartAutoSet();
    MessageBoxWindow box;
    ASSERT_TRUE(WaitForMessageBox(WINDOW_TIMEOUT_MS, L"", box));
    // The folder as the library reports it; the system language here is
    // English.
    EXPECT_TRUE(box.text.starts_with(L"Can't find Resource DLL [") && box.text.ends_with(L"\\QzTqWinEnu] !!!"))
        << Narrow(box.text);
    // The message box holds up AutoSet's thread, so it has to be answered before the dialog can
    // appear.
    EXPECT_EQ(PressMessageBoxButton(box.window, IDOK), ControlResult::Ok);

    HWND dialog = WaitForTopWindow(BUILT_IN_TITLE, WINDOW_TIMEOUT_MS);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ControlText(dialog, IDC_TQ_WAIT), L"") << "no strings without a library";
    EXPECT_EQ(ControlText(dialog, IDC_TQ_TYPE), L"RS232C");
    SaveWindowImage(dialog, L"tqwin_status_builtin.png");
    EXPECT_TRUE(ClickCancelWhenReady(dialog));
    EXPECT_EQ(result.get(), UIF_ERR_AUTOSET_FAILED);
}

} // namespace
