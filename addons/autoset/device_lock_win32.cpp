#include "addons/autoset/device_lock_win32.h"

#include <cstdio>

namespace {

constexpr char kLockPrefix[] = "VuZARIVADOV";

// A handle closed on every path out.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return m_handle; }
    HANDLE Release()
    {
        HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    void Reset()
    {
        if (m_handle)
            ::CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle;
};

// Time left of `total` since `start`.
DWORD Remaining(DWORD start, DWORD total)
{
    const DWORD spent = ::GetTickCount() - start;
    return spent >= total ? 0 : total - spent;
}

} // namespace

void DeviceLockNames(short deviceNumber, char (&eventName)[20], char (&mutexName)[32])
{
    std::snprintf(eventName, sizeof eventName, "%s%d", kLockPrefix, static_cast<int>(deviceNumber));
    std::snprintf(mutexName, sizeof mutexName, "%s%d-take", kLockPrefix, static_cast<int>(deviceNumber));
}

IDeviceLock::Wait NamedDeviceLock::Take(short deviceNumber)
{
    Release();
    char eventName[20];
    char mutexName[32];
    DeviceLockNames(deviceNumber, eventName, mutexName);
    OwnedHandle event(::CreateEventA(nullptr, TRUE, TRUE, eventName));
    if (!event.Get())
        return Wait::Unavailable;

    const DWORD start = ::GetTickCount();
    // Without the companion the take is the plain wait-then-reset.
    OwnedHandle take(::CreateMutexA(nullptr, FALSE, mutexName));
    bool holdingTake = false;
    if (take.Get()) {
        const DWORD got = ::WaitForSingleObject(take.Get(), m_waitMs);
        if (got == WAIT_TIMEOUT)
            return Wait::TimedOut;
        // An abandoned companion means its holder ended; the event says
        // whether the lock itself is free.
        holdingTake = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
    const DWORD got = ::WaitForSingleObject(event.Get(), Remaining(start, m_waitMs));
    if (got != WAIT_TIMEOUT)
        ::ResetEvent(event.Get());
    if (holdingTake)
        ::ReleaseMutex(take.Get());
    if (got == WAIT_TIMEOUT)
        return Wait::TimedOut;
    m_event = event.Release();
    return Wait::Taken;
}

void NamedDeviceLock::Release()
{
    if (!m_event)
        return;
    ::SetEvent(m_event);
    ::CloseHandle(m_event);
    m_event = nullptr;
}
