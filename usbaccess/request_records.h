// The device-control contract between the library and the display's driver:
// interface class, request codes and the records that travel in request
// buffers, written byte by byte in little-endian order.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
// Provides the Windows GUID layout where windows.h is not included.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
#endif

inline constexpr GUID GUID_DEVINTERFACE_DISPLAY_USB = {
    0x9470EEA9, 0x0499, 0x4334, {0xB9, 0x3D, 0xDB, 0x9C, 0x92, 0xB6, 0xB3, 0x07}};

// In the Windows control code layout the two lowest bits give the transfer method; they are zero
// in all these codes, which means buffered transfer. The function number sits above them, so
// 0x22000C is function 3.
inline constexpr std::uint32_t IOCTL_BULKUSB_RESET_DEVICE = 0x220004;
inline constexpr std::uint32_t IOCTL_BULKUSB_RESET_PIPE = 0x220008;
inline constexpr std::uint32_t IOCTL_ZDUSB_VENDORREQUEST_IN = 0x22000C;
inline constexpr std::uint32_t IOCTL_ZDUSB_VENDORREQUEST_OUT = 0x220010;
inline constexpr std::uint32_t IOCTL_ZDUSB_READ_DESCRIPTOR = 0x220014;
inline constexpr std::uint32_t IOCTL_ZDUSB_CHECK = 0x220018;
inline constexpr std::uint32_t IOCTL_ZDUSB_GET_STATUS_ENDPOINT = 0x220020;
inline constexpr std::uint32_t IOCTL_ZDUSB_ABORT_PIPE_HANDLE = 0x220024;

// The in-memory form only; WriteVendorRequestHeader decides the order and offsets that are sent.
struct VENDOR_REQUEST_HEADER {
    std::uint16_t urbFunction = 0;
    std::uint32_t transferFlags = 0;
    std::uint8_t reservedBits = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0;
    std::uint16_t wIndex = 0;
};
// The fields take 12 bytes, and the two zero gaps of 2 bytes each make 16.
inline constexpr std::size_t kVendorRequestHeaderSize = 16;

struct DESCRIPTOR_REQUEST {
    std::uint8_t descriptorType = 0;
    std::uint8_t descriptorIndex = 0;
    std::uint16_t languageId = 0;
};
inline constexpr std::size_t kDescriptorRequestSize = 4;

struct ENDPOINT_STATUS_REQUEST {
    std::uint16_t recipient = 0;
    std::uint16_t endpoint = 0;
};
inline constexpr std::size_t kEndpointStatusRequestSize = 4;

// None of the writers takes a length, so the caller's buffer must have room for the whole record:
// 16 bytes here, 4 for each of the other two.
void WriteVendorRequestHeader(const VENDOR_REQUEST_HEADER& header, std::uint8_t* out);
void WriteDescriptorRequest(const DESCRIPTOR_REQUEST& request, std::uint8_t* out);
void WriteEndpointStatusRequest(const ENDPOINT_STATUS_REQUEST& request, std::uint8_t* out);
