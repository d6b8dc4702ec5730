/*
 * Keeps open device handles in a fixed array whose index is the number callers hold. A slot is
 * free exactly while its handle is the invalid value, and one mutex guards the array.
 */
#include "usbaccess/device_table.h"

#include <cstring>

CDeviceTable::CDeviceTable(IUsbSystemPort& port) : m_port(port) {}

void CDeviceTable::InitDeviceTable()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // This only forgets the handles without closing them; slots still open must go through
    // CloseAllDevices first.
    m_slots.fill(DeviceSlot{});
}

void CDeviceTable::CloseAllDevices()
{
    // RemoveDeviceSlot takes the lock itself, and the mutex is not recursive, so this loop must
    // not hold it.
    for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
        RemoveDeviceSlot(slot);
}

bool CDeviceTable::SlotInUse(const DeviceSlot& slot)
{
    return slot.handle != InvalidUsbHandle();
}

bool CDeviceTable::InRange(int slot)
{
    return slot >= 0 && slot < DEVICE_SLOT_COUNT;
}

int CDeviceTable::AddDeviceSlot(const std::string& path, UsbHandle handle)
{
    // A path of 260 characters would leave no room for its terminator. Whenever -1 is returned,
    // the handle still belongs to the caller, who must close it.
    if (path.size() >= DEVICE_PATH_FIELD || handle == InvalidUsbHandle())
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot) {
        DeviceSlot& entry = m_slots[slot];
        if (SlotInUse(entry))
            continue;
        entry.handle = handle;
        std::memcpy(entry.path, path.c_str(), path.size() + 1);
        return slot;
    }
    return -1;
}

void CDeviceTable::RemoveDeviceSlot(int slot)
{
    if (!InRange(slot))
        return;
    UsbHandle handle;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        DeviceSlot& entry = m_slots[slot];
        handle = entry.handle;
        // Reading and clearing under one lock means that of two simultaneous removals only one
        // obtains the handle, so it is closed once.
        entry = DeviceSlot{};
    }
    // Closed outside the lock: a close waits for the handle's pending
    // requests, and other threads must still reach their slots meanwhile.
    if (handle != InvalidUsbHandle())
        m_port.CloseHandle(handle);
}

bool CDeviceTable::IsSlotOpen(int slot) const
{
    return GetSlotHandle(slot) != InvalidUsbHandle();
}

UsbHandle CDeviceTable::GetSlotHandle(int slot) const
{
    if (!InRange(slot))
        return InvalidUsbHandle();
    std::lock_guard<std::mutex> guard(m_lock);
    return m_slots[slot].handle;
}

bool CDeviceTable::CopySlotPath(int slot, char (&path)[DEVICE_PATH_FIELD]) const
{
    if (!InRange(slot))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    const DeviceSlot& entry = m_slots[slot];
    if (!SlotInUse(entry))
        return false;
    std::memcpy(path, entry.path, sizeof path);
    return true;
}
