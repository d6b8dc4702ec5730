// The reading of another window's texts, against windows of this process
// whose behaviour the test controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tools/automation/remote_control.h"

namespace {

// A static text that changes to a longer one right after its length was
// asked, as a dialog updating its status between the two requests does.
LRESULT CALLBACK GrowsAfterItsLength(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_GETTEXTLENGTH && GetPropW(window, L"grown") == nullptr) {
        SetPropW(window, L"grown", reinterpret_cast<HANDLE>(1));
        DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"EVEN"));
    }
    return result;
}

TEST(RemoteControlText, ATextThatGrowsWhileReadIsReadWhole)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = GrowsAfterItsLength;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZdGrowsAfterItsLength";
    ASSERT_TRUE(RegisterClassW(&windowClass));
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"NON", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);
    std::wstring text;
    EXPECT_TRUE(GetControlText(window, text));
    EXPECT_EQ(text, L"EVEN");
    EXPECT_TRUE(GetControlText(window, text));
    EXPECT_EQ(text, L"EVEN") << "a steady text is read as it is";
    RemovePropW(window, L"grown");
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

} // namespace
