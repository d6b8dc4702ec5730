// Stands in for the USB bus driver's interface to a function driver: the
// standard descriptors, the request blocks (URBs) sent with the internal
// device-control requests, their status codes, and the system's
// select-configuration request builder and configuration-descriptor parser.
// Layouts follow the documented x64 ones; the driver pins the sizes of the
// blocks it builds.
#pragma once

#include "platform/driverfw/kernel_types.h"

// Control codes pack the device type above bit 16, the function number from bit 2 and the transfer
// method in the low two bits: 0x220007 is type 0x22, function 1, method 3 (neither).
inline constexpr ULONG IOCTL_INTERNAL_USB_SUBMIT_URB = 0x220003;
inline constexpr ULONG IOCTL_INTERNAL_USB_RESET_PORT = 0x220007;

#pragma pack(push, 1)
struct USB_DEVICE_DESCRIPTOR {
    UCHAR bLength;
    UCHAR bDescriptorType;
    // Binary-coded decimal: 0x0200 means USB 2.0. Multi-byte fields are little-endian on the wire,
    // so x64 reads them in place.
    USHORT bcdUSB;
    UCHAR bDeviceClass;
    UCHAR bDeviceSubClass;
    UCHAR bDeviceProtocol;
    UCHAR bMaxPacketSize0;
    USHORT idVendor;
    USHORT idProduct;
    USHORT bcdDevice;
    // String descriptor index; 0 means the device has no such string. The same holds for the next
    // two fields.
    UCHAR iManufacturer;
    UCHAR iProduct;
    UCHAR iSerialNumber;
    UCHAR bNumConfigurations;
};

struct USB_CONFIGURATION_DESCRIPTOR {
    UCHAR bLength;
    UCHAR bDescriptorType;
    // Covers this descriptor and all that follow it in the set. One interface with two endpoints
    // gives 9 + 9 + 7 + 7 = 32, so a reader can fetch 9 bytes first to learn how much to ask for.
    USHORT wTotalLength;
    UCHAR bNumInterfaces;
    UCHAR bConfigurationValue;
    UCHAR iConfiguration;
    UCHAR bmAttributes;
    // In units of 2 mA up to high speed: 50 means 100 mA.
    UCHAR MaxPower;
};

struct USB_INTERFACE_DESCRIPTOR {
    UCHAR bLength;
    UCHAR bDescriptorType;
    UCHAR bInterfaceNumber;
    // Alternate settings of one interface share bInterfaceNumber and differ here, so a descriptor
    // is identified by both.
    UCHAR bAlternateSetting;
    // Leaves out endpoint zero, so 0 is a valid count.
    UCHAR bNumEndpoints;
    UCHAR bInterfaceClass;
    UCHAR bInterfaceSubClass;
    UCHAR bInterfaceProtocol;
    UCHAR iInterface;
};

struct USB_ENDPOINT_DESCRIPTOR {
    UCHAR bLength;
    UCHAR bDescriptorType;
    // Bit 7 is the direction and the low four bits the number: 0x81 is endpoint 1, IN.
    UCHAR bEndpointAddress;
    UCHAR bmAttributes;
    USHORT wMaxPacketSize;
    UCHAR bInterval;
};
#pragma pack(pop)

static_assert(sizeof(USB_DEVICE_DESCRIPTOR) == 18);
// Depends on the packing: natural alignment would pad this to 10 bytes and the endpoint descriptor
// to 8, and casts onto raw descriptor bytes would then go wrong.
static_assert(sizeof(USB_CONFIGURATION_DESCRIPTOR) == 9);
static_assert(sizeof(USB_INTERFACE_DESCRIPTOR) == 9);
static_assert(sizeof(USB_ENDPOINT_DESCRIPTOR) == 7);

using PUSB_DEVICE_DESCRIPTOR = USB_DEVICE_DESCRIPTOR*;
using PUSB_CONFIGURATION_DESCRIPTOR = USB_CONFIGURATION_DESCRIPTOR*;
using PUSB_INTERFACE_DESCRIPTOR = USB_INTERFACE_DESCRIPTOR*;

inline constexpr UCHAR USB_DEVICE_DESCRIPTOR_TYPE = 1;
inline constexpr UCHAR USB_CONFIGURATION_DESCRIPTOR_TYPE = 2;
inline constexpr UCHAR USB_STRING_DESCRIPTOR_TYPE = 3;
inline constexpr UCHAR USB_INTERFACE_DESCRIPTOR_TYPE = 4;
inline constexpr UCHAR USB_ENDPOINT_DESCRIPTOR_TYPE = 5;
inline constexpr UCHAR USB_DEVICE_QUALIFIER_DESCRIPTOR_TYPE = 6;
inline constexpr UCHAR USB_OTHER_SPEED_CONFIGURATION_DESCRIPTOR_TYPE = 7;

// Mask bmAttributes before comparing, since isochronous endpoints use higher bits as well: 0x05 &
// 0x03 is 1, isochronous.
inline constexpr UCHAR USB_ENDPOINT_TYPE_MASK = 0x03;
inline constexpr UCHAR USB_ENDPOINT_TYPE_CONTROL = 0;
inline constexpr UCHAR USB_ENDPOINT_TYPE_ISOCHRONOUS = 1;
inline constexpr UCHAR USB_ENDPOINT_TYPE_BULK = 2;
inline constexpr UCHAR USB_ENDPOINT_TYPE_INTERRUPT = 3;
inline constexpr UCHAR USB_ENDPOINT_DIRECTION_IN = 0x80;

// Request blocks ------------------------------------------------------------

using USBD_STATUS = LONG;
// A sign test, so both the 0x8 and 0xC families fail. USBD_STATUS_PENDING is positive and passes,
// so it has to be told apart from completion separately.
constexpr bool USBD_SUCCESS(USBD_STATUS status) { return status >= 0; }
inline constexpr USBD_STATUS USBD_STATUS_SUCCESS = 0;
inline constexpr USBD_STATUS USBD_STATUS_PENDING = 0x40000000;
// These codes are a separate space from NTSTATUS: the same 0xC0000004 is
// STATUS_INFO_LENGTH_MISMATCH there, so a URB status must be translated, not passed on as it is.
inline constexpr USBD_STATUS USBD_STATUS_STALL_PID = static_cast<USBD_STATUS>(0xC0000004);
// A device sent more than the buffer had room for (babble).
inline constexpr USBD_STATUS USBD_STATUS_BUFFER_OVERRUN = static_cast<USBD_STATUS>(0xC000000C);
inline constexpr USBD_STATUS USBD_STATUS_DEV_NOT_RESPONDING = static_cast<USBD_STATUS>(0xC0000005);
inline constexpr USBD_STATUS USBD_STATUS_INVALID_URB_FUNCTION = static_cast<USBD_STATUS>(0x80000200);
inline constexpr USBD_STATUS USBD_STATUS_INVALID_PARAMETER = static_cast<USBD_STATUS>(0x80000300);
inline constexpr USBD_STATUS USBD_STATUS_INVALID_PIPE_HANDLE = static_cast<USBD_STATUS>(0x80000600);
inline constexpr USBD_STATUS USBD_STATUS_TIMEOUT = static_cast<USBD_STATUS>(0xC0006000);
inline constexpr USBD_STATUS USBD_STATUS_DEVICE_GONE = static_cast<USBD_STATUS>(0xC0007000);
inline constexpr USBD_STATUS USBD_STATUS_CANCELED = static_cast<USBD_STATUS>(0xC0010000);
inline constexpr USBD_STATUS USBD_STATUS_INSUFFICIENT_RESOURCES = static_cast<USBD_STATUS>(0xC0001000);

// Being zero, this is also what a cleared block says until its Function is set.
inline constexpr USHORT URB_FUNCTION_SELECT_CONFIGURATION = 0x0000;
inline constexpr USHORT URB_FUNCTION_ABORT_PIPE = 0x0002;
inline constexpr USHORT URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER = 0x0009;
inline constexpr USHORT URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE = 0x000B;
inline constexpr USHORT URB_FUNCTION_GET_STATUS_FROM_DEVICE = 0x0013;
inline constexpr USHORT URB_FUNCTION_GET_STATUS_FROM_INTERFACE = 0x0014;
inline constexpr USHORT URB_FUNCTION_GET_STATUS_FROM_ENDPOINT = 0x0015;
inline constexpr USHORT URB_FUNCTION_VENDOR_DEVICE = 0x0017;
inline constexpr USHORT URB_FUNCTION_VENDOR_INTERFACE = 0x0018;
inline constexpr USHORT URB_FUNCTION_VENDOR_ENDPOINT = 0x0019;
inline constexpr USHORT URB_FUNCTION_CLASS_DEVICE = 0x001A;
inline constexpr USHORT URB_FUNCTION_CLASS_INTERFACE = 0x001B;
inline constexpr USHORT URB_FUNCTION_CLASS_ENDPOINT = 0x001C;
inline constexpr USHORT URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL = 0x001E;
// Same value as the line above, so a switch cannot list both names as cases.
inline constexpr USHORT URB_FUNCTION_RESET_PIPE = URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL;
inline constexpr USHORT URB_FUNCTION_CLASS_OTHER = 0x001F;
inline constexpr USHORT URB_FUNCTION_VENDOR_OTHER = 0x0020;

// Flags combine with OR: 0x3 is an IN transfer that may end short. Without the second flag, a
// short IN transfer counts as an error.
inline constexpr ULONG USBD_TRANSFER_DIRECTION_IN = 0x1;
inline constexpr ULONG USBD_SHORT_TRANSFER_OK = 0x2;

using USBD_PIPE_HANDLE = PVOID;
using USBD_CONFIGURATION_HANDLE = PVOID;
using USBD_INTERFACE_HANDLE = PVOID;

// The values equal the endpoint type bits of bmAttributes, 0 to 3, so the order must not change.
enum USBD_PIPE_TYPE { UsbdPipeTypeControl = 0, UsbdPipeTypeIsochronous, UsbdPipeTypeBulk, UsbdPipeTypeInterrupt };

struct URB;
using PURB = URB*;

// Begins each request block. Length is the size of the whole block, Function tells which layout
// follows, and Status carries the bus driver's result. On x64 the fields take 20 bytes and padding
// makes 24.
struct URB_HEADER_ {
    USHORT Length;
    USHORT Function;
    USBD_STATUS Status;
    PVOID UsbdDeviceHandle;
    ULONG UsbdFlags;
};

// Scratch space for the host controller side, 64 bytes on x64; a function driver leaves its
// contents alone.
struct URB_HCD_AREA_ {
    PVOID Reserved8[8];
};

struct URB_BULK_OR_INTERRUPT_TRANSFER_ {
    URB_HEADER_ Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG TransferFlags;
    // Holds the requested length going down and the transferred length on return, so it must be
    // set again before the block is reused.
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PVOID TransferBufferMDL;
    PURB UrbLink;
    URB_HCD_AREA_ hca;
};

// The reserved fields stand where the bulk layout has its pipe handle and flags. That keeps the
// length, buffer, MDL and link at the same offsets in both, with the length at 36 and the buffer
// at 40 on x64.
struct URB_CONTROL_DESCRIPTOR_REQUEST_ {
    URB_HEADER_ Hdr;
    PVOID Reserved;
    ULONG Reserved0;
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PVOID TransferBufferMDL;
    PURB UrbLink;
    URB_HCD_AREA_ hca;
    USHORT Reserved1;
    UCHAR Index;
    UCHAR DescriptorType;
    USHORT LanguageId;
    USHORT Reserved2;
};

struct URB_CONTROL_GET_STATUS_REQUEST_ {
    URB_HEADER_ Hdr;
    PVOID Reserved;
    ULONG Reserved0;
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PVOID TransferBufferMDL;
    PURB UrbLink;
    URB_HCD_AREA_ hca;
    UCHAR Reserved1[4];
    USHORT Index;
    USHORT Reserved2;
};

// Request, Value and Index become the setup packet's fields and TransferBufferLength its length;
// the direction comes from TransferFlags.
struct URB_CONTROL_VENDOR_OR_CLASS_REQUEST_ {
    URB_HEADER_ Hdr;
    PVOID Reserved;
    ULONG TransferFlags;
    ULONG TransferBufferLength;
    PVOID TransferBuffer;
    PVOID TransferBufferMDL;
    PURB UrbLink;
    URB_HCD_AREA_ hca;
    UCHAR RequestTypeReservedBits;
    UCHAR Request;
    USHORT Value;
    USHORT Index;
    USHORT Reserved1;
};

struct URB_PIPE_REQUEST_ {
    URB_HEADER_ Hdr;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG Reserved;
};

struct USBD_PIPE_INFORMATION {
    USHORT MaximumPacketSize;
    UCHAR EndpointAddress;
    UCHAR Interval;
    USBD_PIPE_TYPE PipeType;
    USBD_PIPE_HANDLE PipeHandle;
    ULONG MaximumTransferSize;
    ULONG PipeFlags;
};
using PUSBD_PIPE_INFORMATION = USBD_PIPE_INFORMATION*;

// A variable-length record: Pipes is declared with one entry, but NumberOfPipes entries follow
// when the block was sized for them. With several interfaces, the next record starts Length bytes
// further on.
struct USBD_INTERFACE_INFORMATION {
    USHORT Length; // of this record with all its pipes
    UCHAR InterfaceNumber;
    UCHAR AlternateSetting;
    UCHAR Class;
    UCHAR SubClass;
    UCHAR Protocol;
    UCHAR Reserved;
    USBD_INTERFACE_HANDLE InterfaceHandle;
    ULONG NumberOfPipes;
    USBD_PIPE_INFORMATION Pipes[1];
};
using PUSBD_INTERFACE_INFORMATION = USBD_INTERFACE_INFORMATION*;

struct URB_SELECT_CONFIGURATION_ {
    URB_HEADER_ Hdr;
    PUSB_CONFIGURATION_DESCRIPTOR ConfigurationDescriptor;
    USBD_CONFIGURATION_HANDLE ConfigurationHandle;
    // First of the interface records, which lie back to back. Later ones are reached through each
    // record's Length, not by indexing.
    USBD_INTERFACE_INFORMATION Interface;
};

// Each member starts with the header, so UrbHeader.Function can be read before the layout is
// known. sizeof(URB) is no upper bound: on x64 it is 136, while selecting one interface with four
// pipes needs 88 + 3 * 24 = 160.
struct URB {
    union {
        URB_HEADER_ UrbHeader;
        URB_SELECT_CONFIGURATION_ UrbSelectConfiguration;
        URB_PIPE_REQUEST_ UrbPipeRequest;
        URB_BULK_OR_INTERRUPT_TRANSFER_ UrbBulkOrInterruptTransfer;
        URB_CONTROL_DESCRIPTOR_REQUEST_ UrbControlDescriptorRequest;
        URB_CONTROL_GET_STATUS_REQUEST_ UrbControlGetStatusRequest;
        URB_CONTROL_VENDOR_OR_CLASS_REQUEST_ UrbControlVendorClassRequest;
    };
};

// A list ends with an entry whose InterfaceDescriptor is null. The builder sets Interface to point
// inside the request block, so it goes stale when that block is freed.
struct USBD_INTERFACE_LIST_ENTRY {
    PUSB_INTERFACE_DESCRIPTOR InterfaceDescriptor;
    PUSBD_INTERFACE_INFORMATION Interface;
};
using PUSBD_INTERFACE_LIST_ENTRY = USBD_INTERFACE_LIST_ENTRY*;

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(URB_HEADER_) == 24);
static_assert(sizeof(URB_CONTROL_GET_STATUS_REQUEST_) == 136);
static_assert(sizeof(USBD_PIPE_INFORMATION) == 24);
static_assert(offsetof(USBD_INTERFACE_INFORMATION, Pipes) == 24);
#endif

// Size of an interface record with the given number of pipes.
constexpr USHORT GET_USBD_INTERFACE_SIZE(ULONG pipes)
{
    // The record already contains one pipe, hence pipes - 1. On x64, 3 pipes give 48 + 2 * 24 =
    // 96, and both 0 and 1 give 48. The result must fit 16 bits, which holds up to 2729 pipes.
    return static_cast<USHORT>(sizeof(USBD_INTERFACE_INFORMATION) +
                               sizeof(USBD_PIPE_INFORMATION) * (pipes == 0 ? 0 : pipes - 1));
}

// The system's configuration-descriptor parser: the first interface
// descriptor at or after start that matches every field not given as -1.
// It never reads beyond wTotalLength and stops at a descriptor whose length
// is below 2 or runs past the end.
PUSB_INTERFACE_DESCRIPTOR USBD_ParseConfigurationDescriptorEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                                              PVOID startPosition, LONG interfaceNumber,
                                                              LONG alternateSetting, LONG interfaceClass,
                                                              LONG interfaceSubClass, LONG interfaceProtocol);

// The system's select-configuration request builder: one pool block holding
// the request and an interface record for each list entry (whose Interface
// it points at), or nullptr. Free it with ExFreePool.
PURB USBD_CreateConfigurationRequestEx(PUSB_CONFIGURATION_DESCRIPTOR configuration,
                                       PUSBD_INTERFACE_LIST_ENTRY interfaceList);

// The system's get-descriptor request builder: the whole block cleared, then
// the descriptor's type, index and language and the buffer that takes it.
inline void BuildGetDescriptorUrb(PURB urb, UCHAR type, UCHAR index, USHORT language, PVOID buffer, ULONG length)
{
    // Clears just this layout, so the block needs room for it and not for a whole URB. Clearing
    // also leaves the MDL and link null, which pool memory would not.
    RtlZeroMemory(urb, sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_));
    auto& r = urb->UrbControlDescriptorRequest;
    r.Hdr.Length = sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_);
    r.Hdr.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    r.DescriptorType = type;
    r.Index = index;
    // Matters for string descriptors; other types pass 0.
    r.LanguageId = language;
    // The pointer is stored, not the data, so the buffer must stay valid until the request
    // completes.
    r.TransferBuffer = buffer;
    r.TransferBufferLength = length;
}
