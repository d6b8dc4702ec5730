// The device lock between threads of this process: each thread stands for a
// process of its own, since the owner mutex belongs to a thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "addons/autoset/device_lock_win32.h"

namespace {

// A short bound for holders that cannot be identified, so that the one way
// the wait times out is seen in a test's time.
constexpr DWORD UNIDENTIFIED_MS = 1500;
// A bound only a hang exceeds.
constexpr auto HANG = std::chrono::seconds(120);

struct TimedTake {
    IDeviceLock::Wait wait = IDeviceLock::Wait::Unavailable;
    ULONGLONG at = 0;  // GetTickCount64 when Take returned
};

// A thread that takes the device's lock, holds it until Release() and then
// gives it back. Going out of scope lets it go, so a failed check never
// leaves a thread holding on.
class CHolderThread {
public:
    explicit CHolderThread(short device, DWORD unidentifiedMs = UNIDENTIFIED_MS)
        : m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_took(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        const HANDLE release = m_release.Get();
        const HANDLE took = m_took.Get();
        m_taken = std::async(std::launch::async, [=] {
            CDeviceLock lock(unidentifiedMs);
            TimedTake taken{lock.Take(device), 0};
            taken.at = GetTickCount64();
            SetEvent(took);
            if (taken.wait == IDeviceLock::Wait::Taken)
                WaitForSingleObject(release, INFINITE);
            return taken;
        });
    }
    ~CHolderThread() { Release(); }
    CHolderThread(const CHolderThread&) = delete;
    CHolderThread& operator=(const CHolderThread&) = delete;

    void Release() { SetEvent(m_release.Get()); }
    // Whether its Take has returned within the wait given.
    bool Took(DWORD waitMs) const { return WaitForSingleObject(m_took.Get(), waitMs) == WAIT_OBJECT_0; }
    // Lets go and tells how the take went; only a hang makes this wait long.
    TimedTake Finish()
    {
        Release();
        if (m_taken.wait_for(HANG) != std::future_status::ready)
            return {};
        return m_taken.get();
    }

private:
    KernelHandle m_release;
    KernelHandle m_took;
    std::future<TimedTake> m_taken;
};

bool IsFree(short device)
{
    KernelHandle event(OpenEventA(SYNCHRONIZE, FALSE, DeviceLockNamesOf(device).event));
    return !event || WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0;
}

// Values another process of the session may have written where the holder
// keeps its mark, as 64-bit fields (a first field of 0 is this process's
// id). None of them may let a waiter in beside a live holder or end its
// wait.
struct Forgery {
    const char* name;
    LONG64 fields[3];
};
const Forgery FORGERIES[] = {
    {"a process id that opens no process", {0x7FFFFFF0, 0, 0}},
    {"every byte 0xFF", {-1, -1, -1}},
    {"this process, taken at the top of the counter", {0, -0x100, 1000}},
    {"this process, a longest exchange of 0xFFFFFFFF", {0, 0, 0xFFFFFFFF}},
    {"the holder's mark", {0x444C4548, 0, 0}},
};

TEST(DeviceLock, ForgedSharedValuesNeitherLetInNorEndTheWait)
{
    short device = 70;
    for (const Forgery& forgery : FORGERIES) {
        SCOPED_TRACE(forgery.name);
        ++device;
        const DeviceLockNames names = DeviceLockNamesOf(device);
        KernelHandle mapping(
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof forgery.fields, names.holder));
        ASSERT_TRUE(mapping);
        CHolderThread holder(device);
        ASSERT_TRUE(holder.Took(20000));

        auto* fields = static_cast<volatile LONG64*>(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
        ASSERT_TRUE(fields);
        for (int i = 0; i < 3; ++i)
            fields[i] = i == 0 && forgery.fields[0] == 0 ? GetCurrentProcessId() : forgery.fields[i];
        UnmapViewOfFile(const_cast<LONG64*>(fields));

        CHolderThread waiter(device);
        // The waiter has had time to look at the forged values more than once.
        EXPECT_FALSE(waiter.Took(1500)) << "a waiter got past a live holder, or gave up on it";
        const ULONGLONG released = GetTickCount64();
        EXPECT_EQ(holder.Finish().wait, IDeviceLock::Wait::Taken);
        const TimedTake taken = waiter.Finish();
        EXPECT_EQ(taken.wait, IDeviceLock::Wait::Taken);
        EXPECT_GE(taken.at, released) << "taken before the holder let go";
        EXPECT_TRUE(IsFree(device));
    }
}

// A holder that ends without giving the lock back, as a crash would: with
// its mark written the lock is taken over at once; without it (it ended
// between resetting the event and writing the mark) the reset event cannot
// be told from another program's and is waited for with the bound.
TEST(DeviceLock, HolderThatEndedHoldingIsKnownByItsMark)
{
    struct Case {
        const char* name;
        bool markWritten;
        IDeviceLock::Wait expected;
    };
    const Case cases[] = {
        {"mark written", true, IDeviceLock::Wait::Taken},
        {"ended before its mark", false, IDeviceLock::Wait::TimedOut},
    };
    short device = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++device;
        const DeviceLockNames names = DeviceLockNamesOf(device);
        KernelHandle event(CreateEventA(nullptr, TRUE, TRUE, names.event));
        KernelHandle owner(CreateMutexA(nullptr, FALSE, names.owner));
        KernelHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                                names.holder));
        ASSERT_TRUE(event && owner && mapping);
        // The holder's thread takes the lock as a holder does and ends.
        std::thread([&] {
            WaitForSingleObject(owner.Get(), INFINITE);
            ResetEvent(event.Get());
            if (c.markWritten) {
                auto* mark = static_cast<volatile LONG*>(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
                *mark = 0x444C4548;
                UnmapViewOfFile(const_cast<LONG*>(mark));
            }
        }).join();

        CDeviceLock lock(UNIDENTIFIED_MS);
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(lock.Take(device), c.expected);
        const ULONGLONG waited = GetTickCount64() - start;
        if (c.expected == IDeviceLock::Wait::Taken) {
            EXPECT_LT(waited, UNIDENTIFIED_MS) << "taken over without waiting out the bound";
            lock.Release();
            EXPECT_TRUE(IsFree(device));
        } else {
            EXPECT_GE(waited, UNIDENTIFIED_MS - 20);
            EXPECT_FALSE(IsFree(device)) << "a wait that timed out leaves the lock alone";
        }
    }
}

// A program that uses the event alone is the one holder waited for with a
// bound; once it lets go within the bound the lock is taken.
TEST(DeviceLock, EventAloneHolderIsWaitedForWithTheBound)
{
    constexpr short DEVICE = 90;
    KernelHandle event(CreateEventA(nullptr, TRUE, TRUE, DeviceLockNamesOf(DEVICE).event));
    ASSERT_TRUE(event);
    ResetEvent(event.Get());
    {
        CDeviceLock lock(UNIDENTIFIED_MS);
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(lock.Take(DEVICE), IDeviceLock::Wait::TimedOut);
        EXPECT_GE(GetTickCount64() - start, UNIDENTIFIED_MS - 20);
    }
    EXPECT_FALSE(IsFree(DEVICE)) << "its lock is left alone";

    CHolderThread waiter(DEVICE, INFINITE);
    EXPECT_FALSE(waiter.Took(300));
    SetEvent(event.Get());
    EXPECT_TRUE(waiter.Took(120000)) << "taken once the event is set";
    EXPECT_EQ(waiter.Finish().wait, IDeviceLock::Wait::Taken);
    EXPECT_TRUE(IsFree(DEVICE));
}

// Whoever owns the mutex while the event is free (a waiter on its way in,
// or one that stalls there) is waited for, and the lock is then taken: a
// free lock never ends the wait.
TEST(DeviceLock, MutexOwnedOverAFreeLockIsWaitedFor)
{
    constexpr short DEVICE = 91;
    const DeviceLockNames names = DeviceLockNamesOf(DEVICE);
    KernelHandle owned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    KernelHandle letGo(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread owner([&] {
        KernelHandle mutex(CreateMutexA(nullptr, TRUE, names.owner));
        SetEvent(owned.Get());
        WaitForSingleObject(letGo.Get(), INFINITE);
        ReleaseMutex(mutex.Get());
    });
    WaitForSingleObject(owned.Get(), INFINITE);
    // However short the bound for unidentified holders, it is not this one.
    CHolderThread waiter(DEVICE, 10);
    // Longer than the five seconds a waiter once gave the mutex.
    EXPECT_FALSE(waiter.Took(6000));
    SetEvent(letGo.Get());
    owner.join();
    EXPECT_EQ(waiter.Finish().wait, IDeviceLock::Wait::Taken);
    EXPECT_TRUE(IsFree(DEVICE));
}

// Callers that wait together get in one at a time, each after the one
// before has let go, however long each holds.
TEST(DeviceLock, WaitersTakeTurns)
{
    constexpr short DEVICE = 92;
    constexpr int CALLERS = 4;
    std::atomic<int> holding{0};
    std::atomic<int> most{0};
    std::atomic<int> taken{0};
    CHolderThread first(DEVICE);
    ASSERT_TRUE(first.Took(20000));
    std::vector<std::thread> callers;
    for (int i = 0; i < CALLERS; ++i) {
        callers.emplace_back([&] {
            CDeviceLock lock(UNIDENTIFIED_MS);
            if (lock.Take(DEVICE) != IDeviceLock::Wait::Taken)
                return;
            const int now = ++holding;
            most = std::max(most.load(), now);
            Sleep(UNIDENTIFIED_MS);  // each holds longer than an unidentified holder's bound
            --holding;
            ++taken;
            lock.Release();
        });
    }
    EXPECT_EQ(first.Finish().wait, IDeviceLock::Wait::Taken);
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(taken.load(), CALLERS) << "no caller timed out behind a live holder";
    EXPECT_EQ(most.load(), 1);
    EXPECT_TRUE(IsFree(DEVICE));
}

} // namespace
