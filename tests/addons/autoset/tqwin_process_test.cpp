// QzTqWin in processes of their own (tqwin_call): the device lock seen
// across processes.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "addons/autoset/device_lock_win32.h"
#include "platform/qzzoruserif/comm_context.h"
#include "platform/qzzoruserif/qzzoruserif.h"
#include "tests/addons/autoset/tqwin_test_support.h"
#include "tests/shell/call_log_win32.h"
#include "tests/support/display_sim_process.h"
#include "tests/support/start_process.h"

namespace {

struct CallOutcome {
    int result = 1;
    unsigned long long enter = 0;
    unsigned long long leave = 0;
    std::string output;
};

// One tqwin_call process; the environment given is set for it only.
class CTqWinCall {
public:
    CTqWinCall(const fs::path& folder, int language, WORD options, short device,
              const std::vector<std::pair<const char*, std::string>>& environment)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&m_output, &writeEnd, &inherit, 0))
            return;
        SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        std::wstring command = L"\"" + (ProgramFolder() / L"tqwin_call.exe").wstring() + L"\" \"" + folder.wstring()
                               + L"\" " + std::to_wstring(language) + L" " + std::to_wstring(options) + L" "
                               + std::to_wstring(device);
        std::vector<std::pair<const char*, std::string>> previous;
        for (const auto& [name, value] : environment) {
            char old[512];
            const DWORD length = GetEnvironmentVariableA(name, old, sizeof old);
            previous.emplace_back(name, length && length < sizeof old ? std::string(old, length) : std::string());
            SetEnvironmentVariableA(name, value.c_str());
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        StartProcess(nullptr, command.data(), TRUE, 0, nullptr, startup, m_process);
        for (const auto& [name, value] : previous)
            SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
        CloseHandle(writeEnd);
    }
    ~CTqWinCall()
    {
        if (m_process.hProcess) {
            if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(m_process.hProcess, 99);
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
        if (m_output)
            CloseHandle(m_output);
    }
    CTqWinCall(const CTqWinCall&) = delete;
    CTqWinCall& operator=(const CTqWinCall&) = delete;

    bool Started() const { return m_process.hProcess != nullptr; }
    // Ends the program where it stands, as a crash would.
    void Kill() { TerminateProcess(m_process.hProcess, 99); WaitForSingleObject(m_process.hProcess, 60000); }
    // Stops the program's thread where it stands, as a stall would, and
    // lets it go on.
    bool Suspend() { return SuspendThread(m_process.hThread) != static_cast<DWORD>(-1); }
    bool Resume() { return ResumeThread(m_process.hThread) != static_cast<DWORD>(-1); }
    bool Running() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }

    // Reads the program's line once it has ended.
    CallOutcome Finish()
    {
        CallOutcome outcome;
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(m_output, buffer, sizeof buffer, &got, nullptr) && got > 0)
            outcome.output.append(buffer, got);
        WaitForSingleObject(m_process.hProcess, 60000);
        std::istringstream words(outcome.output);
        std::string word;
        while (words >> word) {
            if (word == "result")
                words >> outcome.result;
            else if (word == "enter")
                words >> outcome.enter;
            else if (word == "leave")
                words >> outcome.leave;
        }
        return outcome;
    }

private:
    PROCESS_INFORMATION m_process{};
    HANDLE m_output = nullptr;
};

DisplayImage Image()
{
    DisplayImage image;
    image.modelCode = 0x31;
    return image;
}

size_t Count(const std::string& ordinals, const std::string& ordinal)
{
    std::istringstream words(ordinals);
    std::string word;
    size_t count = 0;
    while (words >> word)
        count += word == ordinal;
    return count;
}

constexpr WORD BAUD_AND_PARITY = AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY;

unsigned long long NowMs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return ((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000;
}

TEST(TqWinProcesses, HeldLockKeepsTheProbeBackUntilReleased)
{
    CDisplaySimProcess display;
    ASSERT_TRUE(display.Start(Image()));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::string log = TempPath("zd_tqwin_lock.log");
    DeleteFileA(log.c_str());

    // This test holds device 5's lock as another process would.
    HANDLE lock = CreateEventA(nullptr, TRUE, TRUE, "VuZARIVADOV5");
    ASSERT_TRUE(lock);
    ResetEvent(lock);
    CTqWinCall call(folder, 0, BAUD_AND_PARITY, 5, {{"ZD_DISPLAY", display.Address()}, {"ZD_UIF_LOG", log}});
    ASSERT_TRUE(call.Started());
    // Its own access and the setting's are taken: it is at the lock.
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(log), "59") == 2; }, 20000)) << LoggedOrdinals(log);
    Sleep(500);
    EXPECT_EQ(Count(LoggedOrdinals(log), "180"), 0u) << "no probe while the lock is held";
    SetEvent(lock);
    const CallOutcome outcome = call.Finish();
    EXPECT_EQ(outcome.result, 0) << outcome.output;
    EXPECT_EQ(Count(LoggedOrdinals(log), "180"), 1u);
    EXPECT_EQ(WaitForSingleObject(lock, 0), WAIT_OBJECT_0) << "released again";
    CloseHandle(lock);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Each process has a display of its own that answers after 600 ms. The
// first is stopped while it holds the lock until the second has reached
// the lock, however slowly the machine starts them; the second can probe
// only once the first has gone on and let go, so it leaves at least one
// answer time after that.
TEST(TqWinProcesses, TwoCallersForOneDeviceTakeTurns)
{
    constexpr unsigned long long ANSWER_DELAY_MS = 600;
    CDisplaySimProcess first, second;
    ASSERT_TRUE(first.Start(Image(), {"--fault", "delay=600"}));
    ASSERT_TRUE(second.Start(Image(), {"--fault", "delay=600"}));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::string secondLog = TempPath("zd_tqwin_turns.log");
    DeleteFileA(secondLog.c_str());
    CTqWinCall a(folder, 0, BAUD_AND_PARITY, 6,
                {{"ZD_DISPLAY", first.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "5000"}, {"ZD_UIF_LOG", ""}});
    ASSERT_TRUE(a.Started());
    const DeviceLockNames names = DeviceLockNamesOf(6);
    ASSERT_TRUE(WaitUntil(
        [&] {
            KernelHandle lock(OpenEventA(SYNCHRONIZE, FALSE, names.event));
            return lock && WaitForSingleObject(lock.Get(), 0) == WAIT_TIMEOUT;
        },
        60000))
        << "the first holds the lock";
    ASSERT_TRUE(a.Suspend());
    CTqWinCall b(folder, 0, BAUD_AND_PARITY, 6,
                {{"ZD_DISPLAY", second.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "5000"}, {"ZD_UIF_LOG", secondLog}});
    ASSERT_TRUE(b.Started());
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(secondLog), "59") == 2; }, 60000))
        << LoggedOrdinals(secondLog);
    const unsigned long long resumed = NowMs();
    ASSERT_TRUE(a.Resume());
    const CallOutcome one = a.Finish();
    const CallOutcome two = b.Finish();
    EXPECT_EQ(one.result, 0) << one.output;
    EXPECT_EQ(two.result, 0) << two.output;
    EXPECT_GE(two.leave, resumed + ANSWER_DELAY_MS - 50) << "resumed " << resumed << " leave " << two.leave;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// With a 2 s answer time-out a search that nothing answers holds the lock
// for about a minute: every probe of the start, the silent search and the
// dialog waits 2 s. A second caller for the same device waits all that time
// and then succeeds.
TEST(TqWinProcesses, SecondCallerWaitsOutASlowSearch)
{
    CDisplaySimProcess silent, answering;
    ASSERT_TRUE(silent.Start(Image(), {"--fault", "no-answer"}));
    ASSERT_TRUE(answering.Start(Image()));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::string log = TempPath("zd_tqwin_slow.log");
    DeleteFileA(log.c_str());
    CTqWinCall first(folder, 0, BAUD_AND_PARITY, 8,
                    {{"ZD_DISPLAY", silent.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "2000"}, {"ZD_UIF_LOG", log}});
    ASSERT_TRUE(first.Started());
    // Its first probe is under way: it holds the lock.
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(log), "180") >= 1; }, 20000)) << LoggedOrdinals(log);
    CTqWinCall second(folder, 0, BAUD_AND_PARITY, 8,
                     {{"ZD_DISPLAY", answering.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "2000"}, {"ZD_UIF_LOG", ""}});
    ASSERT_TRUE(second.Started());
    const CallOutcome one = first.Finish();
    const CallOutcome two = second.Finish();
    EXPECT_EQ(one.result, UIF_ERR_AUTOSET_FAILED) << one.output;
    EXPECT_EQ(Count(LoggedOrdinals(log), "180"), 29u) << "every probe of the search went unanswered";
    EXPECT_EQ(two.result, 0) << two.output;
    // The second was started during the first's first probe, so it could
    // probe only after the other 28 probes of the first had timed out. (The
    // two leave stamps themselves are taken after each call returns, in two
    // processes: their order says nothing.)
    EXPECT_GE(two.leave - two.enter, 28 * 2000ull - 1000) << "enter " << two.enter << " leave " << two.leave;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}


// A search at a 200 ms answer time-out that nothing answers holds the lock
// for about 15 s. Stalled while it holds for longer than the 40 s a waiter
// once allowed a holder at the usual answer time-out, it is still waited
// for; the waiter gets in once the holder has gone on and let go.
TEST(TqWinProcesses, StalledHolderIsWaitedFor)
{
    constexpr DWORD FORMER_BOUND_MS = 40000;
    CDisplaySimProcess silent, answering;
    ASSERT_TRUE(silent.Start(Image(), {"--fault", "no-answer"}));
    ASSERT_TRUE(answering.Start(Image()));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::string holderLog = TempPath("zd_tqwin_stalled.log");
    const std::string waiterLog = TempPath("zd_tqwin_stalled_waiter.log");
    DeleteFileA(holderLog.c_str());
    DeleteFileA(waiterLog.c_str());
    CTqWinCall holder(folder, 0, BAUD_AND_PARITY, 10,
                     {{"ZD_DISPLAY", silent.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "200"}, {"ZD_UIF_LOG", holderLog}});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(holderLog), "180") >= 1; }, 20000))
        << LoggedOrdinals(holderLog);
    ASSERT_TRUE(holder.Suspend());
    const ULONGLONG stalled = GetTickCount64();
    CTqWinCall waiter(folder, 0, BAUD_AND_PARITY, 10, {{"ZD_DISPLAY", answering.Address()}, {"ZD_UIF_LOG", waiterLog}});
    ASSERT_TRUE(waiter.Started());
    // Both accesses taken: the waiter is at the lock.
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(waiterLog), "59") == 2; }, 60000))
        << LoggedOrdinals(waiterLog);
    ASSERT_TRUE(WaitUntil([&] { return GetTickCount64() - stalled > FORMER_BOUND_MS + 2000; }, FORMER_BOUND_MS + 60000));
    EXPECT_TRUE(waiter.Running()) << "the waiter gave up on a live holder";
    EXPECT_EQ(Count(LoggedOrdinals(waiterLog), "180"), 0u) << "no probe beside the holder";

    const unsigned long long resumed = NowMs();
    ASSERT_TRUE(holder.Resume());
    const CallOutcome one = holder.Finish();
    const CallOutcome two = waiter.Finish();
    EXPECT_EQ(one.result, UIF_ERR_AUTOSET_FAILED) << one.output;
    EXPECT_EQ(two.result, 0) << two.output;
    EXPECT_GT(two.leave, resumed) << "the waiter got in only after the holder went on";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// A holder killed in the middle of its search: a waiter at the lock takes
// it within 2 s of the kill, by the time the waiting program itself
// recorded when its call returned.
TEST(TqWinProcesses, LockOfAHolderKilledMidSearchIsTaken)
{
    CDisplaySimProcess silent, answering;
    ASSERT_TRUE(silent.Start(Image(), {"--fault", "no-answer"}));
    ASSERT_TRUE(answering.Start(Image()));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::string holderLog = TempPath("zd_tqwin_killed.log");
    const std::string waiterLog = TempPath("zd_tqwin_killed_waiter.log");
    DeleteFileA(holderLog.c_str());
    DeleteFileA(waiterLog.c_str());
    CTqWinCall holder(folder, 0, BAUD_AND_PARITY, 9,
                     {{"ZD_DISPLAY", silent.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "2000"}, {"ZD_UIF_LOG", holderLog}});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(holderLog), "180") >= 1; }, 20000))
        << LoggedOrdinals(holderLog);
    // The lock's objects outlive the holder while someone has them open,
    // so the waiter meets the dead holder's lock however late it comes.
    const DeviceLockNames names = DeviceLockNamesOf(9);
    KernelHandle event(OpenEventA(SYNCHRONIZE, FALSE, names.event));
    KernelHandle owner(OpenMutexA(SYNCHRONIZE, FALSE, names.owner));
    KernelHandle mark(OpenFileMappingA(FILE_MAP_READ, FALSE, names.holder));
    ASSERT_TRUE(event && owner && mark);
    CTqWinCall waiter(folder, 0, BAUD_AND_PARITY, 9, {{"ZD_DISPLAY", answering.Address()}, {"ZD_UIF_LOG", waiterLog}});
    ASSERT_TRUE(waiter.Started());
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(waiterLog), "59") == 2; }, 60000))
        << LoggedOrdinals(waiterLog);
    EXPECT_EQ(Count(LoggedOrdinals(waiterLog), "180"), 0u) << "held while the holder lives";
    const unsigned long long killed = NowMs();
    holder.Kill();
    const CallOutcome outcome = waiter.Finish();
    EXPECT_EQ(outcome.result, 0) << outcome.output;
    EXPECT_GT(outcome.leave, killed);
    EXPECT_LT(outcome.leave - killed, 2000u) << "killed " << killed << " leave " << outcome.leave;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
