// The message wait under a real message queue: it must sleep, not spin, and
// a Cancel click must end it at once.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/display_link.h"
#include "shell/frame_protocol.h"
#include "tests/shell/win32_link_host.h"

namespace {

constexpr UINT WM_TEST_CANCEL = WM_APP + 1;
constexpr UINT WM_TEST_OTHER = WM_APP + 2;

// A window procedure gets no pointer to the fixture, so SetUp publishes the host here and TearDown
// takes it away again.
CWin32LinkHost* g_host = nullptr;
int g_otherMessages = 0;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stands in for the transfer dialog's Cancel button.
    if (message == WM_TEST_CANCEL) {
        g_host->cancel = true;
        return 0;
    }
    if (message == WM_TEST_OTHER) {
        ++g_otherMessages;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

double Seconds(const FILETIME& time)
{
    // The two halves join into one 64-bit count of 100 ns units, so 20,000,000 units become 2.0
    // seconds.
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 1e7;
}

double ThreadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    // Kernel and user time of the calling thread alone, so the work of the posting thread is not
    // counted.
    return Seconds(kernel) + Seconds(user);
}

double NowSeconds()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Shared by two threads: the test fills it before the thread starts and reads postedAt after the
// thread has ended, so no lock is needed.
struct Poster {
    HWND window;
    UINT message;
    DWORD delayMs;
    double postedAt;
};

DWORD WINAPI PostLater(void* parameter)
{
    auto* poster = static_cast<Poster*>(parameter);
    Sleep(poster->delayMs);
    // Stamped before the post, because the waiting thread may wake and return before PostMessageW
    // does.
    poster->postedAt = NowSeconds();
    PostMessageW(poster->window, poster->message, 0, 0);
    return 0;
}

class WaitPumpTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_host = &host;
        g_otherMessages = 0;
        BindDisplayLink(nullptr, &host);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = TestWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZdWaitPumpTest";
        // The class stays registered between tests. In a later test of the same process this call
        // fails and the window is made from the existing class, so the window is what gets
        // asserted.
        RegisterClassW(&windowClass);
        // A message-only window is never shown but has a queue like others. It belongs to the
        // test's thread, the one whose messages the wait pumps.
        window = CreateWindowW(L"ZdWaitPumpTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        // Unbinds the host before the fixture destroys it.
        BindDisplayLink(nullptr, nullptr);
        g_host = nullptr;
    }

    // Runs the wait while another thread posts `message` after delayMs.
    int WaitWithPost(int waitMs, UINT message, DWORD delayMs, Poster& poster)
    {
        poster = {window, message, delayMs, 0};
        HANDLE thread = CreateThread(nullptr, 0, PostLater, &poster, 0, nullptr);
        const int result = WaitPumpingMessages(waitMs);
        // The poster lives in the caller's frame, so the thread must be finished with it before
        // this returns.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        return result;
    }

    CWin32LinkHost host;
    HWND window = nullptr;
};

TEST_F(WaitPumpTest, TwoSecondWaitSleepsInsteadOfSpinning)
{
    const double cpuBefore = ThreadCpuSeconds();
    const double start = NowSeconds();
    EXPECT_EQ(WaitPumpingMessages(2000), 0);
    const double elapsed = NowSeconds() - start;
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    EXPECT_GE(elapsed, 1.95);
    // A wait that spun would burn close to 2 seconds of CPU, so a limit of 0.2 tells the two apart
    // with room for a slow machine.
    EXPECT_LT(cpu, 0.2) << "CPU seconds used while waiting";
}

TEST_F(WaitPumpTest, CancelPostedDuringTheWaitEndsItAtOnce)
{
    Poster poster;
    const int result = WaitWithPost(5000, WM_TEST_CANCEL, 300, poster);
    const double delay = NowSeconds() - poster.postedAt;
    // -900 is the result of a cancelled wait, 0 that of one that ran its full time. With the post
    // at 300 ms, a wait that looked at the flag only at its end would return some 4.7 seconds
    // late.
    EXPECT_EQ(result, -900);
    EXPECT_LT(delay, 0.1) << "seconds from the posted Cancel to the return";
    EXPECT_FALSE(host.cancel) << "the wait consumes the flag";
}

TEST_F(WaitPumpTest, OtherMessagesAreDispatchedAndTheWaitGoesOn)
{
    Poster poster;
    const double start = NowSeconds();
    EXPECT_EQ(WaitWithPost(600, WM_TEST_OTHER, 100, poster), 0);
    EXPECT_EQ(g_otherMessages, 1);
    // The message at 100 ms must not cut the 600 ms short.
    EXPECT_GE(NowSeconds() - start, 0.59);
}

TEST_F(WaitPumpTest, MessageQueuedBeforeTheWaitIsHandled)
{
    // Nothing new arrives during this wait, so it must look at the queue before it sleeps or the
    // full 3 seconds would pass.
    PostMessageW(window, WM_TEST_CANCEL, 0, 0);
    const double start = NowSeconds();
    EXPECT_EQ(WaitPumpingMessages(3000), -900);
    EXPECT_LT(NowSeconds() - start, 0.1);
}

} // namespace
