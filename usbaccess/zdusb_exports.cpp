/*
 * Turns the exported C calls into work on the one shared UsbAccess object, which joins the slot
 * table to the system port. Calls that send a request by slot first look up the slot's device
 * handle and give up if it is invalid; calls that take a pipe handle pass it straight on. Opening
 * a pipe uses the slot's stored path rather than its handle and produces a separate handle.
 */
#include "usbaccess/zdusb.h"

#include "usbrequests/dispusb_requests.h"

#include "usbaccess/device_search.h"
#include "usbaccess/usb_access.h"
#include "usbaccess/usb_requests.h"

#include <cstdio>
#include <new>

namespace {

// Has to be at least DEVICE_PATH_FIELD + 13: the longest device path, the 13 characters of the
// pipe suffix and the terminator. The append in OpenPipePath subtracts the copied length from this
// size and relies on that.
constexpr std::size_t PIPE_PATH_FIELD = 360;

// The new handle goes to the caller and is not entered in the slot table here.
UsbHandle OpenPipePath(int slot, int interfaceNumber, int pipeNumber, bool overlapped)
{
    UsbAccess& access = TheUsbAccess();
    char device[DEVICE_PATH_FIELD];
    if (!access.table.CopySlotPath(slot, device))
        return InvalidUsbHandle();
    char path[PIPE_PATH_FIELD];
    const int length = std::snprintf(path, sizeof path, "%s", device);
    // Masking keeps both numbers within 0 to 255, so three digits are enough and the suffix has a
    // fixed length. Interface 0 and pipe 258 append \if000pipe002.
    std::snprintf(path + length, sizeof path - static_cast<std::size_t>(length), PIPE_NAME_FORMAT,
                  interfaceNumber & 0xFF, pipeNumber & 0xFF);
    return access.port.OpenPath(path, overlapped);
}

// Descriptor reads with a caller's length: a negative one, or a length
// with no buffer, asks for nothing and sends nothing.
template <typename Read>
int ReadSizedDescriptor(int slot, void* buffer, int length, Read read)
{
    UsbAccess& access = TheUsbAccess();
    const UsbHandle device = access.table.GetSlotHandle(slot);
    // A length of 0 passes, with or without a buffer, and the request is still made. Refusing
    // negative lengths keeps the unsigned cast below from turning -1 into a huge size.
    if (device == InvalidUsbHandle() || length < 0 || (buffer == nullptr && length > 0))
        return 0;
    return read(access.port, device, buffer, static_cast<std::uint32_t>(length)) ? 1 : 0;
}

// For descriptors read without a caller's length: the buffer must have room for all that read
// stores, and null is refused because no length could excuse it.
template <typename Read>
int ReadFixedDescriptor(int slot, void* buffer, Read read)
{
    UsbAccess& access = TheUsbAccess();
    const UsbHandle device = access.table.GetSlotHandle(slot);
    if (device == InvalidUsbHandle() || buffer == nullptr)
        return 0;
    return read(access.port, device, buffer) ? 1 : 0;
}

} // namespace

extern "C" {

int ZDUSB_CALL ZdUSB_Open_mask(int flags, int deviceClass, int deviceSubClass, int vendorId, int productId,
                               int bcdDevice)
{
    UsbAccess& access = TheUsbAccess();
    // No C++ exception may cross the C interface, so a failed allocation in the search becomes -1.
    try {
        return SearchDevices(access.port, access.table,
                             DeviceFilter{flags, deviceClass, deviceSubClass, vendorId, productId, bcdDevice});
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int ZDUSB_CALL ZdUSB_Open()
{
    // Runs the same search with the flags and all five filter values at zero, so -1 can come back
    // here too.
    return ZdUSB_Open_mask(0, 0, 0, 0, 0, 0);
}

void ZDUSB_CALL ZdUSB_Close(int slot)
{
    TheUsbAccess().table.RemoveDeviceSlot(slot);
}

UsbHandle ZDUSB_CALL ZdUSB_OpenPipe(int slot, int interfaceNumber, int pipeNumber)
{
    return OpenPipePath(slot, interfaceNumber, pipeNumber, false);
}

UsbHandle ZDUSB_CALL ZdUSB_OpenPipe_Overlapped(int slot, int interfaceNumber, int pipeNumber)
{
    return OpenPipePath(slot, interfaceNumber, pipeNumber, true);
}

int ZDUSB_CALL ZdUSB_VendorRequest(int slot, int directionIn, int recipient, int request, int value, int index,
                                   int length, void* buffer)
{
    UsbAccess& access = TheUsbAccess();
    const UsbHandle device = access.table.GetSlotHandle(slot);
    // A recipient without a matching URB function maps to 0, which ends the call before anything
    // is sent.
    const std::uint16_t urbFunction = MapVendorRecipient(recipient);
    if (device == InvalidUsbHandle() || urbFunction == 0)
        return 0;
    // The casts keep only the low bits: a value of 0x12345 goes out as 0x2345, and a request of
    // 0x101 as 0x01. Any nonzero directionIn selects a read.
    const VendorRequest vendor{directionIn != 0, urbFunction, static_cast<std::uint8_t>(request),
                               static_cast<std::uint16_t>(value), static_cast<std::uint16_t>(index)};
    return SendVendorRequest(access.port, device, vendor, length, buffer) ? 1 : 0;
}

int ZDUSB_CALL ZdUSB_Check(int slot)
{
    UsbAccess& access = TheUsbAccess();
    const UsbHandle device = access.table.GetSlotHandle(slot);
    // Success is 0 in this function alone, which leaves two nonzero results to tell an unusable
    // slot from a device that does not answer the check.
    if (device == InvalidUsbHandle())
        return 1;
    return IoctlCheck(access.port, device) ? 0 : 2;
}

int ZDUSB_CALL ZdUSB_ResetPipe(UsbHandle pipe)
{
    // The caller supplies the handle from one of the pipe opens, so no slot is looked up and
    // closing a slot does not come into it.
    return IoctlResetPipe(TheUsbAccess().port, pipe) ? 1 : 0;
}

int ZDUSB_CALL ZdUSB_ResetDevice(int slot)
{
    UsbAccess& access = TheUsbAccess();
    const UsbHandle device = access.table.GetSlotHandle(slot);
    if (device == InvalidUsbHandle())
        return 0;
    return IoctlResetDevice(access.port, device) ? 1 : 0;
}

int ZDUSB_CALL ZdUSB_GetDeviceDescriptor(int slot, void* buffer)
{
    return ReadFixedDescriptor(slot, buffer, IoctlGetDeviceDescriptor);
}

int ZDUSB_CALL ZdUSB_GetConfigurationDescriptor(int slot, void* buffer, int length)
{
    return ReadSizedDescriptor(slot, buffer, length, IoctlGetConfigurationDescriptor);
}

int ZDUSB_CALL ZdUSB_GetOtherSpeedConfigurationDescriptor(int slot, void* buffer, int length)
{
    return ReadSizedDescriptor(slot, buffer, length, IoctlGetOtherSpeedConfigurationDescriptor);
}

int ZDUSB_CALL ZdUSB_GetDeviceQualifierDescriptor(int slot, void* buffer)
{
    return ReadFixedDescriptor(slot, buffer, IoctlGetDeviceQualifierDescriptor);
}

int ZDUSB_CALL ZdUSB_GetStatusEndpoint(int slot, int endpoint, void* buffer)
{
    UsbAccess& access = TheUsbAccess();
    const UsbHandle device = access.table.GetSlotHandle(slot);
    if (device == InvalidUsbHandle() || buffer == nullptr)
        return 0;
    // The endpoint is cut to 16 bits, the width of its field in the request. An endpoint status is
    // 2 bytes long, and the caller's buffer must hold them.
    return IoctlGetStatus(access.port, device, static_cast<std::uint16_t>(endpoint), buffer) ? 1 : 0;
}

int ZDUSB_CALL ZdUSB_AbortPipe(UsbHandle pipe)
{
    return IoctlAbortPipe(TheUsbAccess().port, pipe) ? 1 : 0;
}

int ZDUSB_CALL ZdUSB_CancelIo(UsbHandle pipe, int milliseconds)
{
    return AbortAndResetPipe(TheUsbAccess().port, pipe, milliseconds) ? 1 : 0;
}

} // extern "C"
