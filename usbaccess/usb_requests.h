// The device-control requests the library sends, one wrapper each. Every
// wrapper returns the system call's success; none passes the byte count on.
#pragma once

#include "usbaccess/usb_system_port.h"

#include <cstdint>

inline constexpr std::uint32_t DEVICE_DESCRIPTOR_SIZE = 18;
inline constexpr std::uint32_t DEVICE_QUALIFIER_SIZE = 10;

bool IoctlGetDeviceDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer);
bool IoctlGetConfigurationDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer, std::uint32_t length);
bool IoctlGetOtherSpeedConfigurationDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer,
                                               std::uint32_t length);
bool IoctlGetDeviceQualifierDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer);

// True when the request succeeded and the driver reports the device ready.
bool IoctlCheck(IUsbSystemPort& port, UsbHandle device);
bool IoctlGetStatus(IUsbSystemPort& port, UsbHandle device, std::uint16_t endpoint, void* buffer);
bool IoctlResetDevice(IUsbSystemPort& port, UsbHandle device);
bool IoctlResetPipe(IUsbSystemPort& port, UsbHandle pipe);
bool IoctlAbortPipe(IUsbSystemPort& port, UsbHandle pipe);

// Waits, aborts the pipe's transfer, resets the pipe when the abort
// succeeded, waits again; the result of the last request. A negative wait
// is no wait.
bool AbortAndResetPipe(IUsbSystemPort& port, UsbHandle pipe, int milliseconds);

// The URB function of a vendor request to the recipient (0 device,
// 1 interface, 2 endpoint, 3 other); 0 for any other recipient.
std::uint16_t MapVendorRecipient(int recipient);

struct VendorRequest {
    bool directionIn = false;
    std::uint16_t urbFunction = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

// IN: the header goes out, the caller's buffer takes the data stage. OUT:
// the header and then the caller's data go out as one block. A data stage
// longer than a control transfer can carry is refused with nothing sent.
bool SendVendorRequest(IUsbSystemPort& port, UsbHandle device, const VendorRequest& request, int length,
                       void* buffer);
