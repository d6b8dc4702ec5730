// The automatic connection setting behind TqWinAutoSet: probe the display
// with the connection's settings, search the serial candidates silently and
// then with the status dialog, restore the device's saved settings when
// nothing answers. Everything it reaches outside itself comes in through
// AutoSetServices, so the host tests run it against fakes.
#pragma once

#include "addons/autoset/autoset_library.h"

constexpr int TQ_ERR_AUTOSET_FAILED = -10053;
constexpr int TQ_ERR_TYPE_REFUSED = -10066;
constexpr int TQ_ERR_DEVICE_LOCK = -10101;

// The per-device lock that other processes see.
class IDeviceLock {
public:
    enum class Wait { Taken, TimedOut, Unavailable };
    virtual ~IDeviceLock() = default;
    // Waits for the device's lock and takes it; Unavailable when the lock
    // cannot be made at all (the setting then goes on without it).
    virtual Wait Take(short deviceNumber) = 0;
    // Gives back a lock that Take took; nothing otherwise.
    virtual void Release() = 0;
};

// The modal status dialog over a copy of the context.
class IStatusDialog {
public:
    virtual ~IStatusDialog() = default;
    // 1 when a candidate answered (its settings block in `chosen`), -1 when
    // every candidate failed or the dialog could not be shown, 2 on Cancel.
    virtual int Run(const CommContext& context, const BYTE* probeFrame, CommSettingsBlock* chosen) = 0;
};

// The library's per-language resources, held for one call.
class IResourceLibrary {
public:
    virtual ~IResourceLibrary() = default;
    virtual void Load(const CommContext* context) = 0;
    virtual void Free() = 0;
};

struct AutoSetServices {
    IAutoSetLibrary& library;
    IDeviceLock& lock;
    IStatusDialog& dialog;
    IResourceLibrary& resources;
};

// 0 when the display answers (or the setting does not apply), otherwise
// the failure code for the caller's detail.
int RunAutoSet(const AutoSetServices& services, CommContext* context);
