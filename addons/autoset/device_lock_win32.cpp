#include "addons/autoset/device_lock_win32.h"

#include <cstdio>
#include <utility>

namespace {

constexpr char kLockPrefix[] = "VuZARIVADOV";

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
    KernelHandle event(::CreateEventA(nullptr, TRUE, TRUE, eventName));
    if (!event)
        return Wait::Unavailable;

    const DWORD start = ::GetTickCount();
    // Without the companion the take is the plain wait-then-reset.
    KernelHandle take(::CreateMutexA(nullptr, FALSE, mutexName));
    bool holdingTake = false;
    if (take) {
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
    m_event = std::move(event);
    return Wait::Taken;
}

void NamedDeviceLock::Release()
{
    if (!m_event)
        return;
    ::SetEvent(m_event.Get());
    m_event.Reset();
}
