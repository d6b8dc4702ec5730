// The per-device lock of the automatic setting: the named manual-reset event
// "VuZARIVADOV<device>" that other processes look at, free while signalled
// and held while reset. Waiting and resetting are two steps, so a companion
// named mutex is held across both: two callers woken by one release can
// never both take the lock. The wait is bounded, so a holder that never
// gives the lock back cannot hang the caller's window for good.
#pragma once

#include <windows.h>

#include "addons/autoset/auto_set.h"
#include "platform/handles.h"

// The longest a search holds the lock: 29 probes (2 at the start, 9 silent,
// 2 for each of the dialog's 9 candidates) at the library's answer time-out,
// the dialog's 9 timer steps and its 2 s pause after success. This limit
// leaves room for an answer time-out of a little over 1 s.
constexpr DWORD kDeviceLockWaitMs = 40000;

// Names of the event and of its companion mutex for a device number.
void DeviceLockNames(short deviceNumber, char (&eventName)[20], char (&mutexName)[32]);

class NamedDeviceLock : public IDeviceLock {
public:
    explicit NamedDeviceLock(DWORD waitMs = kDeviceLockWaitMs) : m_waitMs(waitMs) {}
    ~NamedDeviceLock() override { Release(); }
    NamedDeviceLock(const NamedDeviceLock&) = delete;
    NamedDeviceLock& operator=(const NamedDeviceLock&) = delete;

    Wait Take(short deviceNumber) override;
    void Release() override;

private:
    DWORD m_waitMs;
    KernelHandle m_event;
};
