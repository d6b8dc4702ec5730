// Finding displays: the present interfaces of the display's class, each
// opened and asked for its device descriptor, the first that matches the
// caller's filter taking a slot.
#pragma once

#include "usbaccess/device_table.h"
#include "usbaccess/usb_system_port.h"

#include <cstdint>
#include <optional>
#include <string>

// Which descriptor fields the low byte of the flags selects, and the values
// they must have.
struct DeviceFilter {
    int flags = 0;
    int deviceClass = 0;
    int deviceSubClass = 0;
    int vendorId = 0;
    int productId = 0;
    int bcdDevice = 0;
};

inline constexpr int MATCH_CLASS = 0x01;
inline constexpr int MATCH_SUB_CLASS = 0x02;
inline constexpr int MATCH_VENDOR = 0x04;
inline constexpr int MATCH_PRODUCT = 0x08;
inline constexpr int MATCH_RELEASE = 0x10;

// True when the 18-byte device descriptor passes the filter.
bool DescriptorMatches(const DeviceFilter& filter, const std::uint8_t* descriptor);

UsbHandle OpenDevicePath(IUsbSystemPort& port, const std::string& path);

// The slot of the first matching device that opens and answers, or -1.
int SearchDevices(IUsbSystemPort& port, CDeviceTable& table, const DeviceFilter& filter);
