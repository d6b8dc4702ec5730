// Private declarations of the display's USB function driver: contexts,
// pool tags, and the routines the driver's files share. The callbacks are
// declared through the framework's role types, so a wrong signature does
// not compile.
#pragma once

#include "usbrequests/dispusb_requests.h"
#include "platform/driverfw/usb.h"
#include "platform/driverfw/wdf.h"

constexpr ULONG MakePoolTag(const char (&text)[5])
{
    return ULONG(UCHAR(text[0])) | ULONG(UCHAR(text[1])) << 8 | ULONG(UCHAR(text[2])) << 16 |
           ULONG(UCHAR(text[3])) << 24;
}

// Descriptors, request blocks, interface copies, transfer contexts and
// read bounce buffers.
inline constexpr ULONG POOL_TAG = MakePoolTag("ZD00");
// Memory objects of write chunks and of read chunks.
inline constexpr ULONG POOL_TAG_WRITE = MakePoolTag("ZD01");
inline constexpr ULONG POOL_TAG_READ = MakePoolTag("ZD02");

// The bus takes at most this much per bulk request block.
inline constexpr ULONG MAX_TRANSFER_SIZE = 4096;
inline constexpr int MAX_PIPES = 6;

// Limits of the waits the driver sets, in seconds.
inline constexpr LONGLONG CONTROL_TIMEOUT_SECONDS = 5;
inline constexpr LONGLONG BULK_TIMEOUT_SECONDS = 120;

struct DEVICE_CONTEXT {
    USB_DEVICE_DESCRIPTOR UsbDeviceDescriptor;
    PUSB_CONFIGURATION_DESCRIPTOR UsbConfigurationDescriptor;
    LONG OpenCount;
    WDFUSBDEVICE UsbDevice;
    PUSBD_INTERFACE_INFORMATION* InterfaceCopies; // NULL-terminated
    // Claimed by one interlocked step per read: at most one bulk read is
    // outstanding per device.
    LONG ReadPending;
    USBD_CONFIGURATION_HANDLE ConfigurationHandle;
    // Entries point into InterfaceCopies and go with them.
    PUSBD_PIPE_INFORMATION PipeTable[MAX_PIPES];
    ULONG BulkInEndpoint;
    ULONG BulkOutEndpoint;
    BOOLEAN HardwarePrepared;
    BOOLEAN InD0;
    BOOLEAN AbortInProgress; // under SpinLock
    // Guards the abort flag and the links between a read and its caller's
    // request and file (REQUEST_CONTEXT, FILE_CONTEXT). Taken at dispatch
    // level by completion and cancel routines, so nothing under it waits.
    WDFSPINLOCK SpinLock;
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(DEVICE_CONTEXT, GetDeviceContext)

// What a handle's file name says: "\if%03dpipe%03d" names a pipe by its
// interface and its position there. Only the numbers are kept: the pipe
// record is looked up when a request runs, so a stop and restart cannot
// leave a handle pointing into freed interface copies.
struct FILE_CONTEXT {
    BOOLEAN NamesPipe;
    ULONG InterfaceNumber;
    ULONG PipeNumber;
    // The handle's read in flight, so its cleanup can end it; under the
    // device's SpinLock.
    struct TRANSFER_CONTEXT* ReadTransfer;
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(FILE_CONTEXT, GetFileContext)

// Every request the queue delivers carries one. A read keeps its own
// transfer here, so its cancel and stop callbacks reach that read and no
// other; under the device's SpinLock, cleared before the request completes.
struct REQUEST_CONTEXT {
    struct TRANSFER_CONTEXT* Transfer;
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(REQUEST_CONTEXT, GetRequestContext)

struct TRANSFER_CONTEXT {
    WDFDEVICE Device;
    PUSBD_PIPE_INFORMATION Pipe;
    WDFREQUEST Request;
    LONG ChunksLeft;
    ULONG MaxPacketSize;
    ULONG ChunkSize;
    ULONG BytesLeft;
    PUCHAR BufferPosition;
    ULONG Transferred;
    ULONG Endpoint;
    ULONG ReadLength;
    PUCHAR BounceBuffer;
    // Write: the chunk records, made once and reused by every chunk.
    struct URB_CONTEXT* UrbContext;
    // Read only: the driver's own request that carries the bulk read, the
    // caller's file, and the hand-over between the routines that may end
    // the read.
    WDFREQUEST DriverRequest;
    WDFFILEOBJECT File;
    BOOLEAN Sent;            // under SpinLock
    BOOLEAN CancelRequested; // under SpinLock
    // The submit path, the completion routine and the cancel routine each
    // hold the read once, and a cleanup or stop ending it holds it through
    // its cancel; the last to let go finishes it.
    LONG Holders;
    NTSTATUS FinalStatus;
    ULONG FinalLength;
};
using PTRANSFER_CONTEXT = TRANSFER_CONTEXT*;

struct URB_CONTEXT {
    PTRANSFER_CONTEXT TransferContext;
    PURB Urb;
    PUCHAR Buffer;
    ULONG Length;
    WDFMEMORY UrbMemory;
};
using PURB_CONTEXT = URB_CONTEXT*;

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(URB_CONTEXT) == 40);
static_assert(sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_) == 136);
static_assert(sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_) == 136);
static_assert(sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_) == 128);
static_assert(sizeof(URB_PIPE_REQUEST_) == 40);
#endif

enum class BulkDirection { In, Out };

// Set when the driver loads: pool type by system version, and whether the
// system clears pool blocks itself.
extern POOL_TYPE g_PoolType;
extern BOOLEAN g_PoolZeroedBySystem;
// Debug traces (ShowBuf and the request names) go out only when set.
extern BOOLEAN g_TraceEnabled;

// A zero-filled pool block of the driver's pool type, or NULL. Cleared
// whatever the pool-zeroing query said: that answer describes the
// system's memory policy, not what an allocation returns.
PVOID AllocatePool(SIZE_T size, ULONG tag);
// The same from paged pool, for short-lived blocks at passive level.
PVOID AllocatePagedPool(SIZE_T size, ULONG tag);

NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath);

EVT_WDF_DRIVER_DEVICE_ADD dispusb_EvtDeviceAdd;
EVT_WDF_DEVICE_PREPARE_HARDWARE dispusb_EvtDevicePrepareHardware;
EVT_WDF_DEVICE_RELEASE_HARDWARE dispusb_EvtDeviceReleaseHardware;
EVT_WDF_DEVICE_D0_ENTRY dispusb_EvtDeviceD0Entry;
EVT_WDF_DEVICE_D0_EXIT dispusb_EvtDeviceD0Exit;
EVT_WDF_DEVICE_FILE_CREATE dispusb_EvtDeviceFileCreate;
EVT_WDF_FILE_CLEANUP dispusb_EvtFileCleanup;
EVT_WDF_FILE_CLOSE dispusb_EvtFileClose;
EVT_WDF_IO_QUEUE_IO_STOP dispusb_EvtIoStop;
EVT_WDF_IO_QUEUE_IO_READ dispusb_EvtIoRead;
EVT_WDF_IO_QUEUE_IO_WRITE dispusb_EvtIoWrite;
EVT_WDF_IO_QUEUE_IO_DEVICE_CONTROL dispusb_EvtIoDeviceControl;
EVT_WDF_REQUEST_CANCEL dispusb_EvtRequestCancelRead;
EVT_WDF_REQUEST_COMPLETION_ROUTINE CompleteDataIn;
EVT_WDF_REQUEST_COMPLETION_ROUTINE CompleteDataOut;

NTSTATUS StartDevice(WDFDEVICE device, DEVICE_CONTEXT* context);
NTSTATUS StopDevice(WDFDEVICE device);
NTSTATUS ConfigureDevice(WDFDEVICE device);
NTSTATUS SelectInterface(WDFDEVICE device, PUSB_CONFIGURATION_DESCRIPTOR configuration);
NTSTATUS CallUSBD(WDFDEVICE device, PURB urb);
// The NTSTATUS of a request block that the bus took but failed.
NTSTATUS UrbFailureStatus(USBD_STATUS status);
PUSBD_PIPE_INFORMATION GetPipeInfo(DEVICE_CONTEXT* context, ULONG endpoint);
// The pipe a handle names, or NULL.
PUSBD_PIPE_INFORMATION GetFilePipe(DEVICE_CONTEXT* context, WDFFILEOBJECT file);
// Reads "\if%03dpipe%03d"; false for any other name.
bool ParsePipeName(PCUNICODE_STRING name, ULONG* interfaceNumber, ULONG* pipeNumber);

// Success: the read is in flight and its completion finishes it. Failure:
// nothing went out; the caller completes the request, then gives up its
// claim on the device's one read.
NTSTATUS UsbReadData(WDFDEVICE device, WDFREQUEST request, ULONG endpoint, ULONG length);
NTSTATUS SubmitReadUrb(WDFDEVICE device, PTRANSFER_CONTEXT transfer);
// Ends the read a link names (a file's for its cleanup, a request's for the
// queue's stop), if any: its bus request is cancelled, now or as soon as it
// has been sent, and the read completes with the bytes that had arrived.
// Takes the device's SpinLock only to find the read and hold it; the
// cancel goes out with the lock released.
void EndLinkedRead(DEVICE_CONTEXT* context, PTRANSFER_CONTEXT* link);
NTSTATUS UsbWriteDataClass(WDFDEVICE device, WDFREQUEST request, ULONG endpoint, PUCHAR buffer, ULONG length);
NTSTATUS SubmitWriteUrb(WDFDEVICE device, PTRANSFER_CONTEXT transfer);
void InitBulkUrb(PURB_CONTEXT urbContext, BulkDirection direction);

NTSTATUS VendorRequestIn(WDFDEVICE device, const void* header, SIZE_T inputLength, PVOID output,
                         SIZE_T outputLength, ULONG_PTR* information);
NTSTATUS VendorRequestOut(WDFDEVICE device, const void* headerAndData, SIZE_T inputLength, SIZE_T outputLength,
                          ULONG_PTR* information);
NTSTATUS AbortPipes(WDFDEVICE device, ULONG endpoint);
NTSTATUS ResetDevice(WDFDEVICE device);
NTSTATUS ResetPipe(WDFDEVICE device, PUSBD_PIPE_INFORMATION pipe);

// Hex dump to the debug output: " %2.2x" per byte, 16 to a line.
void ShowBuf(const void* data, ULONG length);
// Name of a device-control code for the traces.
const char* RequestName(ULONG code);
