#include "tests/platform/ui/ui_test_support.h"

#include <deque>

#include "core/language.h"
#include "platform/ui/wnd.h"

namespace {

// Wine: windows that the (absent) window manager would manage make every
// hide and destroy wait for an answer that Xvfb never gives, about two
// seconds each. The X11 driver reads this setting when it starts, which is
// at the program's first window, so it is set before any test runs. Windows
// ignores the key.
const bool g_wineWindowsUnmanaged = [] {
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"Managed", REG_SZ, L"N",
                             2 * sizeof(wchar_t)) == ERROR_SUCCESS;
}();

}  // namespace

CTestApp& TheTestApp()
{
    static CTestApp app;
    return app;
}

namespace {

std::deque<std::function<void()>>& Steps()
{
    static std::deque<std::function<void()>> steps;
    return steps;
}

LRESULT CALLBACK StepWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP && !Steps().empty()) {
        std::function<void()> step = std::move(Steps().front());
        Steps().pop_front();
        step();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND StepWindow()
{
    static HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &StepWindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZdTestSteps";
        ::RegisterClassW(&windowClass);
        return ::CreateWindowW(L"ZdTestSteps", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                               nullptr);
    }();
    return window;
}

}  // namespace

void PostStep(std::function<void()> step)
{
    Steps().push_back(std::move(step));
    ::PostMessageW(StepWindow(), WM_APP, 0, 0);
}

CMessageBoxRecorder::CMessageBoxRecorder(int answer)
{
    SetMessageBoxResponder([this, answer](const MessageBoxCall& call) {
        calls.push_back(call);
        return answer;
    });
}

CMessageBoxRecorder::~CMessageBoxRecorder()
{
    SetMessageBoxResponder(nullptr);
}

void PrintTo(const HelpCall& call, std::ostream* out)
{
    *out << "{\"";
    for (wchar_t c : call.path)
        *out << (c < 0x80 ? static_cast<char>(c) : '?');
    *out << "\", command " << call.command << ", data " << call.data << "}";
}

HelpRequests RequestHelp(CWnd& dialog, int& htmlHelp)
{
    HelpRequests requests;
    SetHelpViewer([&](const CString& path, UINT command, DWORD_PTR data) {
        requests.shown.push_back({path, command, data});
    });
    for (int flag : {1, 0}) {
        htmlHelp = flag;
        dialog.SendMessage(WM_COMMAND, ID_HELP);
        requests.f1Handled = requests.f1Handled && dialog.SendMessage(WM_HELP) == TRUE;
    }
    SetHelpViewer(nullptr);
    return requests;
}

void PostChars(HWND window, const wchar_t* text)
{
    for (; *text; ++text)
        ::PostMessageW(window, WM_CHAR, static_cast<WPARAM>(*text), 1);
}
