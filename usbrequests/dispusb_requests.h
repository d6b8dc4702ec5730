// What the display's USB driver and the USB access library agree on: the
// device interface class, the device-control codes and the records carried
// in their buffers. Both sides include this file. The records travel as
// little-endian bytes; they are read and written field by field through the
// platform's byte cursor and writer, never by laying a structure over a
// caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"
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
inline constexpr char PIPE_NAME_FORMAT[] = "\\if%03dpipe%03d";

// Control-request kinds a vendor-request header may carry (URB functions):
// the library sends the vendor kinds, the driver also takes the class kinds.
inline constexpr std::uint16_t VENDOR_FUNCTION_DEVICE = 0x17;
inline constexpr std::uint16_t VENDOR_FUNCTION_INTERFACE = 0x18;
inline constexpr std::uint16_t VENDOR_FUNCTION_ENDPOINT = 0x19;
inline constexpr std::uint16_t CLASS_FUNCTION_DEVICE = 0x1A;
inline constexpr std::uint16_t CLASS_FUNCTION_INTERFACE = 0x1B;
inline constexpr std::uint16_t CLASS_FUNCTION_ENDPOINT = 0x1C;
inline constexpr std::uint16_t CLASS_FUNCTION_OTHER = 0x1F;
inline constexpr std::uint16_t VENDOR_FUNCTION_OTHER = 0x20;

// The driver refuses any other kind before anything reaches the device.
constexpr bool IsAcceptedVendorFunction(std::uint16_t function)
{
    return (function >= VENDOR_FUNCTION_DEVICE && function <= CLASS_FUNCTION_ENDPOINT) ||
           function == CLASS_FUNCTION_OTHER || function == VENDOR_FUNCTION_OTHER;
}

// Transfer flag: a short data stage is not an error.
inline constexpr std::uint32_t VENDOR_FLAG_SHORT_TRANSFER_OK = 0x2;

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
inline constexpr std::uint8_t DESCRIPTOR_TYPE_DEVICE = 1;
inline constexpr std::uint8_t DESCRIPTOR_TYPE_CONFIGURATION = 2;
inline constexpr std::uint8_t DESCRIPTOR_TYPE_DEVICE_QUALIFIER = 6;
inline constexpr std::uint8_t DESCRIPTOR_TYPE_OTHER_SPEED_CONFIGURATION = 7;

struct DESCRIPTOR_REQUEST {
    std::uint8_t DescriptorType;
    std::uint8_t Index;
    std::uint16_t LanguageId;
};

inline constexpr std::uint16_t STATUS_RECIPIENT_ENDPOINT = 2;

struct ENDPOINT_STATUS_REQUEST {
    std::uint16_t Recipient;
    std::uint16_t Endpoint;
};

// Wire sizes. The structures happen to have them too, which keeps a
// caller's sizeof honest, but the bytes never come from a cast.
inline constexpr std::size_t VENDOR_REQUEST_HEADER_SIZE = 16;
inline constexpr std::size_t DESCRIPTOR_REQUEST_SIZE = 4;
inline constexpr std::size_t ENDPOINT_STATUS_REQUEST_SIZE = 4;
inline constexpr std::size_t ENDPOINT_STATUS_SIZE = 2;

static_assert(sizeof(VENDOR_REQUEST_HEADER) == VENDOR_REQUEST_HEADER_SIZE);
static_assert(offsetof(VENDOR_REQUEST_HEADER, TransferFlags) == 4);
static_assert(offsetof(VENDOR_REQUEST_HEADER, ReservedBits) == 8);
static_assert(offsetof(VENDOR_REQUEST_HEADER, Request) == 9);
static_assert(offsetof(VENDOR_REQUEST_HEADER, Value) == 10);
static_assert(offsetof(VENDOR_REQUEST_HEADER, Index) == 12);
static_assert(sizeof(DESCRIPTOR_REQUEST) == DESCRIPTOR_REQUEST_SIZE);
static_assert(offsetof(DESCRIPTOR_REQUEST, LanguageId) == 2);
static_assert(sizeof(ENDPOINT_STATUS_REQUEST) == ENDPOINT_STATUS_REQUEST_SIZE);
static_assert(offsetof(ENDPOINT_STATUS_REQUEST, Endpoint) == 2);

// Each reader returns false, leaving *out alone, when fewer bytes than the
// record's size are available.
inline bool ReadVendorRequestHeader(const void* buffer, std::size_t length, VENDOR_REQUEST_HEADER* out)
{
    if (buffer == nullptr || length < VENDOR_REQUEST_HEADER_SIZE)
        return false;
    CByteCursor in(static_cast<const std::uint8_t*>(buffer), VENDOR_REQUEST_HEADER_SIZE);
    out->UrbFunction = in.U16LE();
    out->Reserved = in.U16LE();
    out->TransferFlags = in.U32LE();
    out->ReservedBits = in.U8();
    out->Request = in.U8();
    out->Value = in.U16LE();
    out->Index = in.U16LE();
    out->Reserved1 = in.U16LE();
    return true;
}

// Each writer fills the record's size in bytes at buffer.
inline void WriteVendorRequestHeader(const VENDOR_REQUEST_HEADER& header, void* buffer)
{
    CByteWriter out(static_cast<std::uint8_t*>(buffer), VENDOR_REQUEST_HEADER_SIZE);
    out.U16LE(header.UrbFunction);
    out.U16LE(header.Reserved);
    out.U32LE(header.TransferFlags);
    out.U8(header.ReservedBits);
    out.U8(header.Request);
    out.U16LE(header.Value);
    out.U16LE(header.Index);
    out.U16LE(header.Reserved1);
}

inline bool ReadDescriptorRequest(const void* buffer, std::size_t length, DESCRIPTOR_REQUEST* out)
{
    if (buffer == nullptr || length < DESCRIPTOR_REQUEST_SIZE)
        return false;
    CByteCursor in(static_cast<const std::uint8_t*>(buffer), DESCRIPTOR_REQUEST_SIZE);
    out->DescriptorType = in.U8();
    out->Index = in.U8();
    out->LanguageId = in.U16LE();
    return true;
}

inline void WriteDescriptorRequest(const DESCRIPTOR_REQUEST& request, void* buffer)
{
    CByteWriter out(static_cast<std::uint8_t*>(buffer), DESCRIPTOR_REQUEST_SIZE);
    out.U8(request.DescriptorType);
    out.U8(request.Index);
    out.U16LE(request.LanguageId);
}

inline bool ReadEndpointStatusRequest(const void* buffer, std::size_t length, ENDPOINT_STATUS_REQUEST* out)
{
    if (buffer == nullptr || length < ENDPOINT_STATUS_REQUEST_SIZE)
        return false;
    CByteCursor in(static_cast<const std::uint8_t*>(buffer), ENDPOINT_STATUS_REQUEST_SIZE);
    out->Recipient = in.U16LE();
    out->Endpoint = in.U16LE();
    return true;
}

inline void WriteEndpointStatusRequest(const ENDPOINT_STATUS_REQUEST& request, void* buffer)
{
    CByteWriter out(static_cast<std::uint8_t*>(buffer), ENDPOINT_STATUS_REQUEST_SIZE);
    out.U16LE(request.Recipient);
    out.U16LE(request.Endpoint);
}
