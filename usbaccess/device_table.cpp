#include "usbaccess/device_table.h"

#include <cstring>

DeviceTable::DeviceTable(UsbSystemPort& port) : port_(port) {}

void DeviceTable::InitDeviceTable()
{
    std::lock_guard<std::mutex> guard(lock_);
    slots_.fill(DeviceSlot{});
}

void DeviceTable::CloseAllDevices()
{
    for (int slot = 0; slot < kDeviceSlotCount; ++slot)
        RemoveDeviceSlot(slot);
}

bool DeviceTable::SlotInUse(const DeviceSlot& slot)
{
    return slot.handle != InvalidUsbHandle();
}

bool DeviceTable::InRange(int slot)
{
    return slot >= 0 && slot < kDeviceSlotCount;
}

int DeviceTable::AddDeviceSlot(const std::string& path, UsbHandle handle)
{
    if (path.size() >= kDevicePathField || handle == InvalidUsbHandle())
        return -1;
    std::lock_guard<std::mutex> guard(lock_);
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        DeviceSlot& entry = slots_[slot];
        if (SlotInUse(entry))
            continue;
        entry.handle = handle;
        std::memcpy(entry.path, path.c_str(), path.size() + 1);
        return slot;
    }
    return -1;
}

void DeviceTable::RemoveDeviceSlot(int slot)
{
    if (!InRange(slot))
        return;
    UsbHandle handle;
    {
        std::lock_guard<std::mutex> guard(lock_);
        DeviceSlot& entry = slots_[slot];
        handle = entry.handle;
        entry = DeviceSlot{};
    }
    // Closed outside the lock: a close waits for the handle's pending
    // requests, and other threads must still reach their slots meanwhile.
    if (handle != InvalidUsbHandle())
        port_.CloseHandle(handle);
}

bool DeviceTable::IsSlotOpen(int slot) const
{
    return GetSlotHandle(slot) != InvalidUsbHandle();
}

UsbHandle DeviceTable::GetSlotHandle(int slot) const
{
    if (!InRange(slot))
        return InvalidUsbHandle();
    std::lock_guard<std::mutex> guard(lock_);
    return slots_[slot].handle;
}

bool DeviceTable::CopySlotPath(int slot, char (&path)[kDevicePathField]) const
{
    if (!InRange(slot))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    const DeviceSlot& entry = slots_[slot];
    if (!SlotInUse(entry))
        return false;
    std::memcpy(path, entry.path, sizeof path);
    return true;
}
