// What the display's USB driver and the USB access library agree on: the
// device interface class, the device-control codes and the records carried
// in their buffers. Both sides include this file. The records travel as
// little-endian bytes; they are read and written field by field through the
// functions below, never by laying a structure over a caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/class_guid.h"

// {9470EEA9-0499-4334-B93D-DB9C92B6B307}
inline constexpr ClassGuid GUID_DEVINTERFACE_DISPLAY_USB = {
    0x9470EEA9, 0x0499, 0x4334, {0xB9, 0x3D, 0xDB, 0x9C, 0x92, 0xB6, 0xB3, 0x07}};

// Unknown device type, buffered transfer, any access: function n is
// 0x220000 + 4n.
constexpr std::uint32_t DispUsbControlCode(std::uint32_t function)
{
    return (0x22u << 16) | (function << 2);
}

inline constexpr std::uint32_t IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR = DispUsbControlCode(0);
inline constexpr std::uint32_t IOCTL_BULKUSB_RESET_DEVICE = DispUsbControlCode(1);
inline constexpr std::uint32_t IOCTL_BULKUSB_RESET_PIPE = DispUsbControlCode(2);
inline constexpr std::uint32_t IOCTL_ZDUSB_VENDORREQUEST_IN = DispUsbControlCode(3);
inline constexpr std::uint32_t IOCTL_ZDUSB_VENDORREQUEST_OUT = DispUsbControlCode(4);
// One code, two requests told apart by their input: a DESCRIPTOR_REQUEST
// makes it a descriptor read; no input keeps it the abort of both bulk
// endpoints that older callers send.
inline constexpr std::uint32_t IOCTL_ZDUSB_ABORT_PIPE = DispUsbControlCode(5);
inline constexpr std::uint32_t IOCTL_ZDUSB_READ_DESCRIPTOR = DispUsbControlCode(5);
inline constexpr std::uint32_t IOCTL_ZDUSB_CHECK = DispUsbControlCode(6);
inline constexpr std::uint32_t IOCTL_ZDUSB_GETDESCRIPTOR = DispUsbControlCode(7);
inline constexpr std::uint32_t IOCTL_ZDUSB_GET_STATUS_ENDPOINT = DispUsbControlCode(8);
inline constexpr std::uint32_t IOCTL_ZDUSB_ABORT_PIPE_HANDLE = DispUsbControlCode(9);

static_assert(IOCTL_ZDUSB_VENDORREQUEST_IN == 0x22000C);
static_assert(IOCTL_ZDUSB_ABORT_PIPE_HANDLE == 0x220024);

// Suffix of a pipe path after the device path: interface and pipe number,
// three decimal digits each.
inline constexpr char kPipeNameFormat[] = "\\if%03dpipe%03d";

// Control-request kinds a vendor-request header may carry (URB functions):
// the library sends the vendor kinds, the driver also takes the class kinds.
inline constexpr std::uint16_t kVendorFunctionDevice = 0x17;
inline constexpr std::uint16_t kVendorFunctionInterface = 0x18;
inline constexpr std::uint16_t kVendorFunctionEndpoint = 0x19;
inline constexpr std::uint16_t kClassFunctionDevice = 0x1A;
inline constexpr std::uint16_t kClassFunctionInterface = 0x1B;
inline constexpr std::uint16_t kClassFunctionEndpoint = 0x1C;
inline constexpr std::uint16_t kClassFunctionOther = 0x1F;
inline constexpr std::uint16_t kVendorFunctionOther = 0x20;

// The driver refuses any other kind before anything reaches the device.
constexpr bool IsAcceptedVendorFunction(std::uint16_t function)
{
    return (function >= kVendorFunctionDevice && function <= kClassFunctionEndpoint) ||
           function == kClassFunctionOther || function == kVendorFunctionOther;
}

// Transfer flag: a short data stage is not an error.
inline constexpr std::uint32_t kVendorFlagShortTransferOk = 0x2;

struct VENDOR_REQUEST_HEADER {
    std::uint16_t UrbFunction;
    std::uint16_t Reserved;
    std::uint32_t TransferFlags;
    std::uint8_t ReservedBits;
    std::uint8_t Request;
    std::uint16_t Value;
    std::uint16_t Index;
    std::uint16_t Reserved1;
};

// Descriptor types a DESCRIPTOR_REQUEST may name.
inline constexpr std::uint8_t kDescriptorTypeDevice = 1;
inline constexpr std::uint8_t kDescriptorTypeConfiguration = 2;
inline constexpr std::uint8_t kDescriptorTypeDeviceQualifier = 6;
inline constexpr std::uint8_t kDescriptorTypeOtherSpeedConfiguration = 7;

struct DESCRIPTOR_REQUEST {
    std::uint8_t DescriptorType;
    std::uint8_t Index;
    std::uint16_t LanguageId;
};

inline constexpr std::uint16_t kStatusRecipientEndpoint = 2;

struct ENDPOINT_STATUS_REQUEST {
    std::uint16_t Recipient;
    std::uint16_t Endpoint;
};

// Wire sizes. The structures happen to have them too, which keeps a
// caller's sizeof honest, but the bytes never come from a cast.
inline constexpr std::size_t kVendorRequestHeaderSize = 16;
inline constexpr std::size_t kDescriptorRequestSize = 4;
inline constexpr std::size_t kEndpointStatusRequestSize = 4;
inline constexpr std::size_t kEndpointStatusSize = 2;

static_assert(sizeof(VENDOR_REQUEST_HEADER) == kVendorRequestHeaderSize);
static_assert(offsetof(VENDOR_REQUEST_HEADER, TransferFlags) == 4);
static_assert(offsetof(VENDOR_REQUEST_HEADER, ReservedBits) == 8);
static_assert(offsetof(VENDOR_REQUEST_HEADER, Request) == 9);
static_assert(offsetof(VENDOR_REQUEST_HEADER, Value) == 10);
static_assert(offsetof(VENDOR_REQUEST_HEADER, Index) == 12);
static_assert(sizeof(DESCRIPTOR_REQUEST) == kDescriptorRequestSize);
static_assert(offsetof(DESCRIPTOR_REQUEST, LanguageId) == 2);
static_assert(sizeof(ENDPOINT_STATUS_REQUEST) == kEndpointStatusRequestSize);
static_assert(offsetof(ENDPOINT_STATUS_REQUEST, Endpoint) == 2);

namespace request_bytes {

inline std::uint16_t Get16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t Get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(Get16(p)) | (static_cast<std::uint32_t>(Get16(p + 2)) << 16);
}

inline void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, static_cast<std::uint16_t>(v));
    Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace request_bytes

// Each reader returns false, leaving *out alone, when fewer bytes than the
// record's size are available.
inline bool ReadVendorRequestHeader(const void* buffer, std::size_t length, VENDOR_REQUEST_HEADER* out)
{
    if (buffer == nullptr || length < kVendorRequestHeaderSize)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    out->UrbFunction = request_bytes::Get16(p);
    out->Reserved = request_bytes::Get16(p + 2);
    out->TransferFlags = request_bytes::Get32(p + 4);
    out->ReservedBits = p[8];
    out->Request = p[9];
    out->Value = request_bytes::Get16(p + 10);
    out->Index = request_bytes::Get16(p + 12);
    out->Reserved1 = request_bytes::Get16(p + 14);
    return true;
}

inline void WriteVendorRequestHeader(const VENDOR_REQUEST_HEADER& header, void* buffer)
{
    auto* p = static_cast<std::uint8_t*>(buffer);
    request_bytes::Put16(p, header.UrbFunction);
    request_bytes::Put16(p + 2, header.Reserved);
    request_bytes::Put32(p + 4, header.TransferFlags);
    p[8] = header.ReservedBits;
    p[9] = header.Request;
    request_bytes::Put16(p + 10, header.Value);
    request_bytes::Put16(p + 12, header.Index);
    request_bytes::Put16(p + 14, header.Reserved1);
}

inline bool ReadDescriptorRequest(const void* buffer, std::size_t length, DESCRIPTOR_REQUEST* out)
{
    if (buffer == nullptr || length < kDescriptorRequestSize)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    out->DescriptorType = p[0];
    out->Index = p[1];
    out->LanguageId = request_bytes::Get16(p + 2);
    return true;
}

inline void WriteDescriptorRequest(const DESCRIPTOR_REQUEST& request, void* buffer)
{
    auto* p = static_cast<std::uint8_t*>(buffer);
    p[0] = request.DescriptorType;
    p[1] = request.Index;
    request_bytes::Put16(p + 2, request.LanguageId);
}

inline bool ReadEndpointStatusRequest(const void* buffer, std::size_t length, ENDPOINT_STATUS_REQUEST* out)
{
    if (buffer == nullptr || length < kEndpointStatusRequestSize)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    out->Recipient = request_bytes::Get16(p);
    out->Endpoint = request_bytes::Get16(p + 2);
    return true;
}

inline void WriteEndpointStatusRequest(const ENDPOINT_STATUS_REQUEST& request, void* buffer)
{
    auto* p = static_cast<std::uint8_t*>(buffer);
    request_bytes::Put16(p, request.Recipient);
    request_bytes::Put16(p + 2, request.Endpoint);
}
