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

constexpr WORD kBaudAndParity = AUTOSET_VARY_BAUD | AUTOSET_VARY_PARITY;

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
    CTqWinCall call(folder, 0, kBaudAndParity, 5, {{"ZD_DISPLAY", display.Address()}, {"ZD_UIF_LOG", log}});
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

// Each process has a display of its own that answers after 600 ms, so the
// lock is held that long. Started together, the second can only probe once
// the first has released: their hold times never overlap.
TEST(TqWinProcesses, TwoCallersForOneDeviceTakeTurns)
{
    constexpr unsigned long long kAnswerDelayMs = 600;
    CDisplaySimProcess first, second;
    ASSERT_TRUE(first.Start(Image(), {"--fault", "delay=600"}));
    ASSERT_TRUE(second.Start(Image(), {"--fault", "delay=600"}));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::vector<std::pair<const char*, std::string>> common = {{"ZD_DISPLAY_TIMEOUT_MS", "5000"},
                                                                     {"ZD_UIF_LOG", ""}};
    auto environment = [&](const CDisplaySimProcess& display) {
        auto values = common;
        values.emplace_back("ZD_DISPLAY", display.Address());
        return values;
    };
    CTqWinCall a(folder, 0, kBaudAndParity, 6, environment(first));
    CTqWinCall b(folder, 0, kBaudAndParity, 6, environment(second));
    ASSERT_TRUE(a.Started() && b.Started());
    const CallOutcome one = a.Finish();
    const CallOutcome two = b.Finish();
    ASSERT_EQ(one.result, 0) << one.output;
    ASSERT_EQ(two.result, 0) << two.output;
    const CallOutcome& earlier = one.leave <= two.leave ? one : two;
    const CallOutcome& later = one.leave <= two.leave ? two : one;
    // Each held the lock for at least its probe's answer time, ending about
    // when it left; the later one's hold began after the earlier one left.
    EXPECT_GE(later.leave - earlier.leave, kAnswerDelayMs - 50)
        << "enter " << one.enter << "/" << two.enter << " leave " << one.leave << "/" << two.leave;
    EXPECT_LT(later.enter, earlier.leave) << "both were started together";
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
    CTqWinCall first(folder, 0, kBaudAndParity, 8,
                    {{"ZD_DISPLAY", silent.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "2000"}, {"ZD_UIF_LOG", log}});
    ASSERT_TRUE(first.Started());
    // Its first probe is under way: it holds the lock.
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(log), "180") >= 1; }, 20000)) << LoggedOrdinals(log);
    CTqWinCall second(folder, 0, kBaudAndParity, 8,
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

// A holder whose process ends without giving the lock back is proven dead:
// a caller waiting for the lock takes it then, long before the holder's
// search could have ended.
TEST(TqWinProcesses, LockOfAHolderThatEndedIsTaken)
{
    CDisplaySimProcess silent;
    ASSERT_TRUE(silent.Start(Image(), {"--fault", "no-answer"}));
    const fs::path folder = InstallTqWin("call", {{L"QzTqWinEnu.dll", L"QzTqWinEnu.dll"}});
    const std::string log = TempPath("zd_tqwin_dead.log");
    DeleteFileA(log.c_str());
    CTqWinCall holder(folder, 0, kBaudAndParity, 9,
                     {{"ZD_DISPLAY", silent.Address()}, {"ZD_DISPLAY_TIMEOUT_MS", "2000"}, {"ZD_UIF_LOG", log}});
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(WaitUntil([&] { return Count(LoggedOrdinals(log), "180") >= 1; }, 20000)) << LoggedOrdinals(log);
    // The lock and its record outlive the holder as long as someone has
    // them open, as a waiter does.
    const DeviceLockNames names(9);
    KernelHandle event(OpenEventA(SYNCHRONIZE, FALSE, names.event));
    KernelHandle record(OpenFileMappingA(FILE_MAP_READ, FALSE, names.holder));
    ASSERT_TRUE(event && record);
    std::future<IDeviceLock::Wait> taken = std::async(std::launch::async, [] { return DeviceLock().Take(9); });
    EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(1000)), std::future_status::timeout) << "held while it lives";
    holder.Kill();
    EXPECT_EQ(taken.get(), IDeviceLock::Wait::Taken);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
