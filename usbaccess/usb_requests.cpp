/*
 * Turns descriptor, status, reset and vendor requests into device-control calls on the port.
 * Fixed-size input records are serialized into a local array, and outgoing vendor data is joined
 * to its header in one heap block. All calls pass through Send, which reports success but not how
 * many bytes came back, so a short answer looks like a full one to the caller.
 */
#include "usbaccess/usb_requests.h"

#include "usbrequests/dispusb_requests.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// A USB setup packet holds the data length in 16 bits, so one control transfer carries at most
// 65535 bytes.
constexpr int LONGEST_DATA_STAGE = 0xFFFF;

bool Send(IUsbSystemPort& port, UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
          void* output, std::uint32_t outputLength)
{
    std::uint32_t returned = 0;
    return port.DeviceControl(handle, code, input, inputLength, output, outputLength, &returned);
}

// Index and language are sent as 0 for every type, so of several configurations only the first can
// be read.
bool ReadDescriptor(IUsbSystemPort& port, UsbHandle device, std::uint8_t type, void* buffer, std::uint32_t length)
{
    std::uint8_t request[DESCRIPTOR_REQUEST_SIZE];
    WriteDescriptorRequest(DESCRIPTOR_REQUEST{type, 0, 0}, request);
    return Send(port, device, IOCTL_ZDUSB_READ_DESCRIPTOR, request, sizeof request, buffer, length);
}

void Wait(IUsbSystemPort& port, int milliseconds)
{
    // The test must come before the cast: -1 would become a sleep of 4294967295 milliseconds.
    if (milliseconds > 0)
        port.Sleep(static_cast<std::uint32_t>(milliseconds));
}

} // namespace

bool IoctlGetDeviceDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer)
{
    // The length is fixed here, so the caller's buffer must have room for 18 bytes.
    return ReadDescriptor(port, device, DESCRIPTOR_TYPE_DEVICE, buffer, DEVICE_DESCRIPTOR_SIZE);
}

bool IoctlGetConfigurationDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer, std::uint32_t length)
{
    return ReadDescriptor(port, device, DESCRIPTOR_TYPE_CONFIGURATION, buffer, length);
}

bool IoctlGetOtherSpeedConfigurationDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer,
                                               std::uint32_t length)
{
    return ReadDescriptor(port, device, DESCRIPTOR_TYPE_OTHER_SPEED_CONFIGURATION, buffer, length);
}

bool IoctlGetDeviceQualifierDescriptor(IUsbSystemPort& port, UsbHandle device, void* buffer)
{
    return ReadDescriptor(port, device, DESCRIPTOR_TYPE_DEVICE_QUALIFIER, buffer, DEVICE_QUALIFIER_SIZE);
}

bool IoctlCheck(IUsbSystemPort& port, UsbHandle device)
{
    // Zeroed first, so that an answer shorter than four bytes cannot look ready through leftover
    // stack contents. One nonzero byte is enough: 0, 0, 1, 0 counts as ready.
    std::uint8_t ready[4] = {};
    if (!Send(port, device, IOCTL_ZDUSB_CHECK, nullptr, 0, ready, sizeof ready))
        return false;
    return (ready[0] | ready[1] | ready[2] | ready[3]) != 0;
}

bool IoctlGetStatus(IUsbSystemPort& port, UsbHandle device, std::uint16_t endpoint, void* buffer)
{
    std::uint8_t request[ENDPOINT_STATUS_REQUEST_SIZE];
    WriteEndpointStatusRequest(ENDPOINT_STATUS_REQUEST{STATUS_RECIPIENT_ENDPOINT, endpoint}, request);
    return Send(port, device, IOCTL_ZDUSB_GET_STATUS_ENDPOINT, request, sizeof request, buffer, ENDPOINT_STATUS_SIZE);
}

bool IoctlResetDevice(IUsbSystemPort& port, UsbHandle device)
{
    return Send(port, device, IOCTL_BULKUSB_RESET_DEVICE, nullptr, 0, nullptr, 0);
}

bool IoctlResetPipe(IUsbSystemPort& port, UsbHandle pipe)
{
    return Send(port, pipe, IOCTL_BULKUSB_RESET_PIPE, nullptr, 0, nullptr, 0);
}

bool IoctlAbortPipe(IUsbSystemPort& port, UsbHandle pipe)
{
    return Send(port, pipe, IOCTL_ZDUSB_ABORT_PIPE_HANDLE, nullptr, 0, nullptr, 0);
}

bool AbortAndResetPipe(IUsbSystemPort& port, UsbHandle pipe, int milliseconds)
{
    Wait(port, milliseconds);
    bool result = IoctlAbortPipe(port, pipe);
    if (result)
        result = IoctlResetPipe(port, pipe);
    // This wait also runs after a failed abort, so a setting of 50 sleeps for 100 milliseconds in
    // total either way.
    Wait(port, milliseconds);
    return result;
}

std::uint16_t MapVendorRecipient(int recipient)
{
    // Only the low byte counts, so 0x102 maps like 2.
    switch (recipient & 0xFF) {
    case 0: return VENDOR_FUNCTION_DEVICE;
    case 1: return VENDOR_FUNCTION_INTERFACE;
    case 2: return VENDOR_FUNCTION_ENDPOINT;
    case 3: return VENDOR_FUNCTION_OTHER;
    // SendVendorRequest puts the function code into the header unchecked, so a caller has to test
    // for this 0 itself.
    default: return 0;
    }
}

bool SendVendorRequest(IUsbSystemPort& port, UsbHandle device, const VendorRequest& request, int length,
                       void* buffer)
{
    // Checked while the length is still signed; a negative one would turn into a huge unsigned
    // size below. A null buffer is accepted only with length 0.
    if (length < 0 || length > LONGEST_DATA_STAGE || (length > 0 && !buffer))
        return false;
    VENDOR_REQUEST_HEADER header = {};
    header.UrbFunction = request.urbFunction;
    // For an IN request this flag lets the device return fewer bytes than asked for without the
    // transfer failing.
    header.TransferFlags = request.directionIn ? VENDOR_FLAG_SHORT_TRANSFER_OK : 0;
    header.Request = request.request;
    header.Value = request.value;
    header.Index = request.index;
    const auto dataLength = static_cast<std::uint32_t>(length);

    if (request.directionIn) {
        std::uint8_t block[VENDOR_REQUEST_HEADER_SIZE];
        WriteVendorRequestHeader(header, block);
        return Send(port, device, IOCTL_ZDUSB_VENDORREQUEST_IN, block, sizeof block, buffer, dataLength);
    }
    std::vector<std::uint8_t> block;
    // A failed allocation is reported as false, like a failed request, so callers need only check
    // the result.
    try {
        block.resize(VENDOR_REQUEST_HEADER_SIZE + dataLength);
    } catch (const std::bad_alloc&) {
        return false;
    }
    WriteVendorRequestHeader(header, block.data());
    // Skipped for an empty data stage, where the buffer may be null: memcpy needs valid pointers
    // even for zero bytes.
    if (dataLength > 0)
        std::memcpy(block.data() + VENDOR_REQUEST_HEADER_SIZE, buffer, dataLength);
    return Send(port, device, IOCTL_ZDUSB_VENDORREQUEST_OUT, block.data(), static_cast<std::uint32_t>(block.size()),
                nullptr, 0);
}
