// The library's table of open devices. A slot number (0-127) is what the
// caller holds; the table keeps each open device's control handle and path.
#pragma once

#include "usbaccess/usb_system_port.h"

#include <array>
#include <mutex>
#include <string>

inline constexpr int DEVICE_SLOT_COUNT = 128;
// Up to 259 characters and the terminating NUL.
inline constexpr std::size_t DEVICE_PATH_FIELD = 260;

struct DeviceSlot {
    char path[DEVICE_PATH_FIELD] = {};
    UsbHandle handle = InvalidUsbHandle();
};

class CDeviceTable {
public:
    explicit CDeviceTable(IUsbSystemPort& port);
    CDeviceTable(const CDeviceTable&) = delete;
    CDeviceTable& operator=(const CDeviceTable&) = delete;

    // Every slot free.
    void InitDeviceTable();
    // Closes every open slot.
    void CloseAllDevices();

    // Stores the handle and path in the first free slot; -1 when all are
    // taken or the path does not fit the slot's field.
    int AddDeviceSlot(const std::string& path, UsbHandle handle);
    // Closes the slot's handle; a slot that is not open is left alone.
    void RemoveDeviceSlot(int slot);

    bool IsSlotOpen(int slot) const;
    // The control handle of an open slot; InvalidUsbHandle() otherwise.
    UsbHandle GetSlotHandle(int slot) const;
    // Copies the path of an open slot; false when the slot is not open.
    bool CopySlotPath(int slot, char (&path)[DEVICE_PATH_FIELD]) const;

private:
    static bool SlotInUse(const DeviceSlot& slot);
    static bool InRange(int slot);

    IUsbSystemPort& m_port;
    std::array<DeviceSlot, DEVICE_SLOT_COUNT> m_slots;
    mutable std::mutex m_lock;
};
