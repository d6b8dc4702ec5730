// Stands in for the kernel-mode driver framework: the objects, calls and
// callback role types a USB function driver uses, under the framework's
// public names so a driver written against it reads like a real one. The
// declarations are ours, written from the calls' documented behaviour; the
// implementation runs in user mode and checks what the real framework
// would punish (see framework.h).
#pragma once

#include "platform/driverfw/kernel_types.h"

namespace driverfw {
class CObject;
class CDriver;
class CDevice;
class CDeviceInit;
class CQueue;
class CRequest;
class CMemory;
class CSpinLock;
class CFileObject;
class CUsbTargetDevice;
class CIoTarget;
struct ContextTypeInfo;
} // namespace driverfw

namespace driverfw {
// Every handle is an object; the stand-in's classes are not visible here,
// so the conversion goes through these.
CObject* AsObject(CObject* object);
CObject* AsObject(CDriver* object);
CObject* AsObject(CDevice* object);
CObject* AsObject(CQueue* object);
CObject* AsObject(CRequest* object);
CObject* AsObject(CMemory* object);
CObject* AsObject(CSpinLock* object);
CObject* AsObject(CFileObject* object);
// There is no overload for CIoTarget or CDeviceInit, so passing one of those handles where a
// WDFOBJECT is expected does not compile. A new handle type needs its own overload here.
CObject* AsObject(CUsbTargetDevice* object);

// Any framework handle, as the calls that take an object of any kind see it.
class CObjectHandle {
public:
    // Implicit, so a plain nullptr can be given where a WDFOBJECT is expected; the template below
    // cannot deduce a type from it.
    CObjectHandle(std::nullptr_t = nullptr) {}
    // Also implicit, so typed handles convert without a cast. A null handle stays null and does
    // not reach AsObject.
    template <class T>
    CObjectHandle(T* handle) : m_object(handle != nullptr ? AsObject(handle) : nullptr)
    {
    }
    CObject* get() const { return m_object; }
    // Compares the underlying objects, not their contents. Thanks to the implicit constructors, a
    // WDFOBJECT can also be compared with nullptr or with a typed handle.
    friend bool operator==(const CObjectHandle& a, const CObjectHandle& b) { return a.m_object == b.m_object; }

private:
    // Borrowed: copying or destroying a handle does not affect the object's lifetime.
    CObject* m_object = nullptr;
};
} // namespace driverfw

using WDFOBJECT = driverfw::CObjectHandle;
using WDFDRIVER = driverfw::CDriver*;
using WDFDEVICE = driverfw::CDevice*;
using PWDFDEVICE_INIT = driverfw::CDeviceInit*;
using WDFQUEUE = driverfw::CQueue*;
using WDFREQUEST = driverfw::CRequest*;
using WDFMEMORY = driverfw::CMemory*;
using WDFSPINLOCK = driverfw::CSpinLock*;
using WDFFILEOBJECT = driverfw::CFileObject*;
using WDFUSBDEVICE = driverfw::CUsbTargetDevice*;
using WDFIOTARGET = driverfw::CIoTarget*;
using WDFCONTEXT = void*;
using WDFCMRESLIST = void*;

struct DRIVER_OBJECT;
using PDRIVER_OBJECT = DRIVER_OBJECT*;

// WdfUseDefault is nonzero, so a plain truth test would take it for WdfTrue; compare with the
// named values.
enum WDF_TRI_STATE { WdfFalse = 0, WdfTrue = 1, WdfUseDefault = 2 };

// Object attributes and typed contexts -------------------------------------

using WDF_OBJECT_CONTEXT_TYPE_INFO = driverfw::ContextTypeInfo;
namespace driverfw {
// Describes one context type. The declaring macro below makes it an inline constexpr variable, so
// all translation units that include the declaration share one instance at one address.
struct ContextTypeInfo {
    const char* ContextName;
    SIZE_T ContextSize;
};
// The context of the given type, or a reported misdeed and nullptr when the
// object carries none of that type.
void* ObjectContext(WDFOBJECT object, const ContextTypeInfo* type);
} // namespace driverfw

// How a new object is set up: its parent and the context type it carries. Both may be null.
struct WDF_OBJECT_ATTRIBUTES {
    ULONG Size;
    WDFOBJECT ParentObject;
    const WDF_OBJECT_CONTEXT_TYPE_INFO* ContextTypeInfo;
};
using PWDF_OBJECT_ATTRIBUTES = WDF_OBJECT_ATTRIBUTES*;

// Overwrites the whole structure, so call it first and set fields afterwards. The INIT helpers in
// this header fill their structures by position, so the values must follow the order in which the
// fields are declared.
inline void WDF_OBJECT_ATTRIBUTES_INIT(PWDF_OBJECT_ATTRIBUTES attributes)
{
    *attributes = {sizeof(WDF_OBJECT_ATTRIBUTES), nullptr, nullptr};
}

// These are all plain nullptr; the separate names only tell the reader which argument is being
// left out.
#define WDF_NO_OBJECT_ATTRIBUTES nullptr
#define WDF_NO_HANDLE nullptr
#define WDF_NO_CONTEXT nullptr
#define WDF_NO_SEND_OPTIONS nullptr

// Declares the type's context information and its typed accessor.
#define WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(type, accessor)                                   \
    inline constexpr WDF_OBJECT_CONTEXT_TYPE_INFO WDF_CONTEXT_INFO_##type = {#type, sizeof(type)}; \
    inline type* accessor(WDFOBJECT object)                                                  \
    {                                                                                        \
        return static_cast<type*>(driverfw::ObjectContext(object, &WDF_CONTEXT_INFO_##type)); \
    }

// The reset comes first because it clears ContextTypeInfo. The attributes argument is evaluated
// twice, so it must have no side effects, and type must be the exact identifier given to
// WDF_DECLARE_CONTEXT_TYPE_WITH_NAME, since it is pasted into a variable name.
#define WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(attributes, type) \
    (WDF_OBJECT_ATTRIBUTES_INIT(attributes), (attributes)->ContextTypeInfo = &WDF_CONTEXT_INFO_##type)

void WdfObjectDelete(WDFOBJECT object);

// Driver -------------------------------------------------------------------

using EVT_WDF_DRIVER_DEVICE_ADD = NTSTATUS(WDFDRIVER driver, PWDFDEVICE_INIT deviceInit);
using EVT_WDF_DRIVER_UNLOAD = void(WDFDRIVER driver);

// WdfDriverCreate copies this structure, so the caller may keep it on the stack.
struct WDF_DRIVER_CONFIG {
    ULONG Size;
    EVT_WDF_DRIVER_DEVICE_ADD* EvtDriverDeviceAdd;
    EVT_WDF_DRIVER_UNLOAD* EvtDriverUnload;
    ULONG DriverInitFlags;
    ULONG DriverPoolTag;
};
using PWDF_DRIVER_CONFIG = WDF_DRIVER_CONFIG*;

// Only the device-add callback is taken here; a driver that wants an unload callback sets
// EvtDriverUnload after this call.
inline void WDF_DRIVER_CONFIG_INIT(PWDF_DRIVER_CONFIG config, EVT_WDF_DRIVER_DEVICE_ADD* deviceAdd)
{
    *config = {sizeof(WDF_DRIVER_CONFIG), deviceAdd, nullptr, 0, 0};
}

// The driver argument may be null when the caller does not need the handle. A null config is
// refused with STATUS_INVALID_PARAMETER.
NTSTATUS WdfDriverCreate(PDRIVER_OBJECT driverObject, PCUNICODE_STRING registryPath,
                         PWDF_OBJECT_ATTRIBUTES attributes, PWDF_DRIVER_CONFIG config, WDFDRIVER* driver);

// Device initialisation and the device --------------------------------------

inline constexpr ULONG FILE_AUTOGENERATED_DEVICE_NAME = 0x00000080;

// The values are one higher than the digit in the name suggests: WdfPowerDeviceD0 is 1 and
// WdfPowerDeviceD3 is 4, because 0 marks an invalid state. WdfPowerDeviceMaximum, 7, is a bound
// and not a state.
enum WDF_POWER_DEVICE_STATE {
    WdfPowerDeviceInvalid = 0,
    WdfPowerDeviceD0,
    WdfPowerDeviceD1,
    WdfPowerDeviceD2,
    WdfPowerDeviceD3,
    WdfPowerDeviceD3Final,
    WdfPowerDevicePrepareForHibernation,
    WdfPowerDeviceMaximum,
};

using EVT_WDF_DEVICE_PREPARE_HARDWARE = NTSTATUS(WDFDEVICE device, WDFCMRESLIST raw, WDFCMRESLIST translated);
using EVT_WDF_DEVICE_RELEASE_HARDWARE = NTSTATUS(WDFDEVICE device, WDFCMRESLIST translated);
using EVT_WDF_DEVICE_D0_ENTRY = NTSTATUS(WDFDEVICE device, WDF_POWER_DEVICE_STATE previousState);
using EVT_WDF_DEVICE_D0_EXIT = NTSTATUS(WDFDEVICE device, WDF_POWER_DEVICE_STATE targetState);

// The field order is not the calling order. By the framework's contract, prepare-hardware comes
// before the first D0 entry, and release-hardware after the last D0 exit.
struct WDF_PNPPOWER_EVENT_CALLBACKS {
    ULONG Size;
    EVT_WDF_DEVICE_D0_ENTRY* EvtDeviceD0Entry;
    EVT_WDF_DEVICE_D0_EXIT* EvtDeviceD0Exit;
    EVT_WDF_DEVICE_PREPARE_HARDWARE* EvtDevicePrepareHardware;
    EVT_WDF_DEVICE_RELEASE_HARDWARE* EvtDeviceReleaseHardware;
};
using PWDF_PNPPOWER_EVENT_CALLBACKS = WDF_PNPPOWER_EVENT_CALLBACKS*;

// Leaves every callback null; the driver then fills in the ones it implements.
inline void WDF_PNPPOWER_EVENT_CALLBACKS_INIT(PWDF_PNPPOWER_EVENT_CALLBACKS callbacks)
{
    *callbacks = {sizeof(WDF_PNPPOWER_EVENT_CALLBACKS), nullptr, nullptr, nullptr, nullptr};
}

using EVT_WDF_DEVICE_FILE_CREATE = void(WDFDEVICE device, WDFREQUEST request, WDFFILEOBJECT fileObject);
using EVT_WDF_FILE_CLOSE = void(WDFFILEOBJECT fileObject);
using EVT_WDF_FILE_CLEANUP = void(WDFFILEOBJECT fileObject);

enum WDF_FILEOBJECT_CLASS { WdfFileObjectInvalid = 0, WdfFileObjectNotRequired, WdfFileObjectWdfCanUseFsContext };

// Callbacks for opens and closes of the device. With a null EvtDeviceFileCreate, opens succeed
// without asking the driver. Cleanup and close are called only for a file whose create succeeded,
// cleanup being the earlier of the two in the framework's contract.
struct WDF_FILEOBJECT_CONFIG {
    ULONG Size;
    EVT_WDF_DEVICE_FILE_CREATE* EvtDeviceFileCreate;
    EVT_WDF_FILE_CLOSE* EvtFileClose;
    EVT_WDF_FILE_CLEANUP* EvtFileCleanup;
    WDF_TRI_STATE AutoForwardCleanupClose;
    WDF_FILEOBJECT_CLASS FileObjectClass;
};
using PWDF_FILEOBJECT_CONFIG = WDF_FILEOBJECT_CONFIG*;

// Any of the three callbacks may be null.
inline void WDF_FILEOBJECT_CONFIG_INIT(PWDF_FILEOBJECT_CONFIG config, EVT_WDF_DEVICE_FILE_CREATE* create,
                                       EVT_WDF_FILE_CLOSE* close, EVT_WDF_FILE_CLEANUP* cleanup)
{
    *config = {sizeof(WDF_FILEOBJECT_CONFIG), create, close, cleanup, WdfUseDefault, WdfFileObjectWdfCanUseFsContext};
}

// With orInValues true the bits are added to those already set; with false they replace them.
void WdfDeviceInitSetCharacteristics(PWDFDEVICE_INIT deviceInit, ULONG characteristics, BOOLEAN orInValues);
// The structure is copied, so it need not outlive the call. A second call replaces the first set
// of callbacks entirely.
void WdfDeviceInitSetPnpPowerEventCallbacks(PWDFDEVICE_INIT deviceInit, PWDF_PNPPOWER_EVENT_CALLBACKS callbacks);
// Of fileObjectAttributes only the context type is used; null means that files carry no context.
void WdfDeviceInitSetFileObjectConfig(PWDFDEVICE_INIT deviceInit, PWDF_FILEOBJECT_CONFIG config,
                                      PWDF_OBJECT_ATTRIBUTES fileObjectAttributes);
// Every request the device's queues deliver carries a context of this
// type, cleared before delivery.
void WdfDeviceInitSetRequestAttributes(PWDFDEVICE_INIT deviceInit, PWDF_OBJECT_ATTRIBUTES requestAttributes);
// On success the caller's deviceInit pointer is set to null, so all the WdfDeviceInit calls must
// come before this one. On failure the pointer is left as it was.
NTSTATUS WdfDeviceCreate(PWDFDEVICE_INIT* deviceInit, PWDF_OBJECT_ATTRIBUTES attributes, WDFDEVICE* device);

struct WDF_DEVICE_PNP_CAPABILITIES {
    ULONG Size;
    WDF_TRI_STATE LockSupported;
    WDF_TRI_STATE EjectSupported;
    WDF_TRI_STATE Removable;
    WDF_TRI_STATE DockDevice;
    WDF_TRI_STATE UniqueID;
    WDF_TRI_STATE SilentInstall;
    WDF_TRI_STATE SurpriseRemovalOK;
    WDF_TRI_STATE HardwareDisabled;
    WDF_TRI_STATE NoDisplayInUI;
    // The initialiser sets this and UINumber to all bits set, since 0 could be a real address or
    // number.
    ULONG Address;
    ULONG UINumber;
};
using PWDF_DEVICE_PNP_CAPABILITIES = WDF_DEVICE_PNP_CAPABILITIES*;

// Starts every tri-state at WdfUseDefault, so that a driver states only the capabilities it cares
// about.
inline void WDF_DEVICE_PNP_CAPABILITIES_INIT(PWDF_DEVICE_PNP_CAPABILITIES caps)
{
    *caps = {sizeof(WDF_DEVICE_PNP_CAPABILITIES), WdfUseDefault, WdfUseDefault, WdfUseDefault, WdfUseDefault,
             WdfUseDefault, WdfUseDefault, WdfUseDefault, WdfUseDefault, WdfUseDefault, ULONG(-1), ULONG(-1)};
}

// Replaces the device's whole set of capabilities, so initialise the structure first even to
// change one field.
void WdfDeviceSetPnpCapabilities(WDFDEVICE device, PWDF_DEVICE_PNP_CAPABILITIES caps);
// May be called more than once for a device; each successful call adds another interface class.
NTSTATUS WdfDeviceCreateDeviceInterface(WDFDEVICE device, const GUID* interfaceClass,
                                        PCUNICODE_STRING referenceString);
// The target belongs to the device and lives as long as the device object does. The caller only
// borrows it.
WDFIOTARGET WdfDeviceGetIoTarget(WDFDEVICE device);

// Spin lock ------------------------------------------------------------------

NTSTATUS WdfSpinLockCreate(PWDF_OBJECT_ATTRIBUTES attributes, WDFSPINLOCK* lock);
// Not recursive, and tied to the thread: the thread that acquires the lock must be the one to
// release it.
void WdfSpinLockAcquire(WDFSPINLOCK lock);
void WdfSpinLockRelease(WDFSPINLOCK lock);

// Queues ---------------------------------------------------------------------

enum WDF_IO_QUEUE_DISPATCH_TYPE {
    WdfIoQueueDispatchInvalid = 0,
    WdfIoQueueDispatchSequential,
    WdfIoQueueDispatchParallel,
    WdfIoQueueDispatchManual,
};

using EVT_WDF_IO_QUEUE_IO_READ = void(WDFQUEUE queue, WDFREQUEST request, SIZE_T length);
using EVT_WDF_IO_QUEUE_IO_WRITE = void(WDFQUEUE queue, WDFREQUEST request, SIZE_T length);
using EVT_WDF_IO_QUEUE_IO_DEVICE_CONTROL = void(WDFQUEUE queue, WDFREQUEST request, SIZE_T outputBufferLength,
                                                SIZE_T inputBufferLength, ULONG ioControlCode);
// Bits, not plain alternatives: the cancelable flag is combined with an action, as in 0x10000001
// for suspend on a cancelable request. Test with a mask instead of comparing for equality.
enum WDF_REQUEST_STOP_ACTION_FLAGS : ULONG {
    WdfRequestStopActionInvalid = 0,
    WdfRequestStopActionSuspend = 0x01,
    WdfRequestStopActionPurge = 0x2,
    WdfRequestStopRequestCancelable = 0x10000000,
};
// Called, possibly at dispatch level, for each request the driver owns
// when a power-managed queue stops; the framework then waits for them.
using EVT_WDF_IO_QUEUE_IO_STOP = void(WDFQUEUE queue, WDFREQUEST request, ULONG actionFlags);

// Copied into the queue when it is created, so later changes to the caller's structure have no
// effect.
struct WDF_IO_QUEUE_CONFIG {
    ULONG Size;
    WDF_IO_QUEUE_DISPATCH_TYPE DispatchType;
    WDF_TRI_STATE PowerManaged;
    // When false, a read or write of length zero is completed with success and its callback does
    // not run.
    BOOLEAN AllowZeroLengthRequests;
    // Makes the new queue the one that receives the device's requests. If several queues set it,
    // the last one created takes over.
    BOOLEAN DefaultQueue;
    // A request whose type has no callback is completed with STATUS_INVALID_DEVICE_REQUEST.
    EVT_WDF_IO_QUEUE_IO_READ* EvtIoRead;
    EVT_WDF_IO_QUEUE_IO_WRITE* EvtIoWrite;
    EVT_WDF_IO_QUEUE_IO_DEVICE_CONTROL* EvtIoDeviceControl;
    EVT_WDF_IO_QUEUE_IO_STOP* EvtIoStop;
};
using PWDF_IO_QUEUE_CONFIG = WDF_IO_QUEUE_CONFIG*;

// Zero-length requests are off and the callbacks null, so set at least one callback before
// creating the queue.
inline void WDF_IO_QUEUE_CONFIG_INIT_DEFAULT_QUEUE(PWDF_IO_QUEUE_CONFIG config, WDF_IO_QUEUE_DISPATCH_TYPE dispatch)
{
    *config = {sizeof(WDF_IO_QUEUE_CONFIG), dispatch, WdfUseDefault, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr};
}

NTSTATUS WdfIoQueueCreate(WDFDEVICE device, PWDF_IO_QUEUE_CONFIG config, PWDF_OBJECT_ATTRIBUTES attributes,
                          WDFQUEUE* queue);
WDFDEVICE WdfIoQueueGetDevice(WDFQUEUE queue);

// Requests -------------------------------------------------------------------

NTSTATUS WdfRequestRetrieveInputBuffer(WDFREQUEST request, SIZE_T minimumRequiredLength, PVOID* buffer,
                                       SIZE_T* length);
NTSTATUS WdfRequestRetrieveOutputBuffer(WDFREQUEST request, SIZE_T minimumRequiredLength, PVOID* buffer,
                                        SIZE_T* length);
// By the framework's contract the memory object belongs to the request, so it must not be used
// once the request is completed.
NTSTATUS WdfRequestRetrieveInputMemory(WDFREQUEST request, WDFMEMORY* memory);
NTSTATUS WdfRequestRetrieveOutputMemory(WDFREQUEST request, WDFMEMORY* memory);
// Completing gives the request up. By the framework's contract the driver must not touch it, its
// buffers or its context afterwards, and must complete it exactly once.
void WdfRequestComplete(WDFREQUEST request, NTSTATUS status);
// For reads and writes, information conventionally carries the number of bytes transferred.
void WdfRequestCompleteWithInformation(WDFREQUEST request, NTSTATUS status, ULONG_PTR information);
// Stores the value ahead of time, for a later completion through the plain WdfRequestComplete.
void WdfRequestSetInformation(WDFREQUEST request, ULONG_PTR information);
NTSTATUS WdfRequestGetStatus(WDFREQUEST request);
BOOLEAN WdfRequestIsCanceled(WDFREQUEST request);
WDFFILEOBJECT WdfRequestGetFileObject(WDFREQUEST request);
WDFQUEUE WdfRequestGetIoQueue(WDFREQUEST request);

using EVT_WDF_REQUEST_CANCEL = void(WDFREQUEST request);
// By the framework's contract this fails with STATUS_CANCELLED if the request was already
// cancelled. The cancel callback is then not called, so the driver must complete the request
// itself.
NTSTATUS WdfRequestMarkCancelableEx(WDFREQUEST request, EVT_WDF_REQUEST_CANCEL* cancel);
// By the framework's contract STATUS_CANCELLED here means the cancel callback has run or will run
// and owns the completion. The caller must then leave the request alone, or it would be completed
// twice.
NTSTATUS WdfRequestUnmarkCancelable(WDFREQUEST request);

// A request the driver makes itself, for sending to a target.
NTSTATUS WdfRequestCreate(PWDF_OBJECT_ATTRIBUTES attributes, WDFIOTARGET target, WDFREQUEST* request);

// Resets a driver-made request so that it can be sent again, with Status as its starting status.
struct WDF_REQUEST_REUSE_PARAMS {
    ULONG Size;
    ULONG Flags;
    NTSTATUS Status;
};
using PWDF_REQUEST_REUSE_PARAMS = WDF_REQUEST_REUSE_PARAMS*;
inline constexpr ULONG WDF_REQUEST_REUSE_NO_FLAGS = 0;

inline void WDF_REQUEST_REUSE_PARAMS_INIT(PWDF_REQUEST_REUSE_PARAMS params, ULONG flags, NTSTATUS status)
{
    *params = {sizeof(WDF_REQUEST_REUSE_PARAMS), flags, status};
}

// By the framework's contract the request must not still be outstanding at a target; wait for its
// completion first.
NTSTATUS WdfRequestReuse(WDFREQUEST request, PWDF_REQUEST_REUSE_PARAMS params);

struct IO_STATUS_BLOCK {
    NTSTATUS Status;
    ULONG_PTR Information;
};

// The numbers are the Windows major function codes, which is why they have gaps. Create is 0, read
// 3, write 4.
enum WDF_REQUEST_TYPE { WdfRequestTypeCreate = 0, WdfRequestTypeRead = 3, WdfRequestTypeWrite = 4,
                        WdfRequestTypeDeviceControl = 14, WdfRequestTypeDeviceControlInternal = 15 };

// What a completion routine learns about a finished request; IoStatus holds the final status and
// its byte count or other result.
struct WDF_REQUEST_COMPLETION_PARAMS {
    ULONG Size;
    WDF_REQUEST_TYPE Type;
    IO_STATUS_BLOCK IoStatus;
};
using PWDF_REQUEST_COMPLETION_PARAMS = WDF_REQUEST_COMPLETION_PARAMS*;

using EVT_WDF_REQUEST_COMPLETION_ROUTINE = void(WDFREQUEST request, WDFIOTARGET target,
                                                PWDF_REQUEST_COMPLETION_PARAMS params, WDFCONTEXT context);

// Set this before sending, because the request may complete before WdfRequestSend returns. The
// context pointer is handed back to the routine, so what it points to must live until then.
void WdfRequestSetCompletionRoutine(WDFREQUEST request, EVT_WDF_REQUEST_COMPLETION_ROUTINE* routine,
                                    WDFCONTEXT context);
void WdfRequestGetCompletionParams(WDFREQUEST request, PWDF_REQUEST_COMPLETION_PARAMS params);

// Separate bits that may be combined: a synchronous send with a timeout has flags 0x5.
inline constexpr ULONG WDF_REQUEST_SEND_OPTION_TIMEOUT = 0x1;
inline constexpr ULONG WDF_REQUEST_SEND_OPTION_SYNCHRONOUS = 0x4;

struct WDF_REQUEST_SEND_OPTIONS {
    ULONG Size;
    ULONG Flags;
    LONGLONG Timeout; // negative: relative, in 100 ns units
};
using PWDF_REQUEST_SEND_OPTIONS = WDF_REQUEST_SEND_OPTIONS*;

// Timeout starts at 0 and has no meaning until its flag is set, which the helper below does.
inline void WDF_REQUEST_SEND_OPTIONS_INIT(PWDF_REQUEST_SEND_OPTIONS options, ULONG flags)
{
    *options = {sizeof(WDF_REQUEST_SEND_OPTIONS), flags, 0};
}

// Call this after the INIT helper, which would otherwise wipe both the flag and the value.
inline void WDF_REQUEST_SEND_OPTIONS_SET_TIMEOUT(PWDF_REQUEST_SEND_OPTIONS options, LONGLONG timeout)
{
    // Added to the existing flags, so a synchronous option chosen earlier is kept.
    options->Flags |= WDF_REQUEST_SEND_OPTION_TIMEOUT;
    options->Timeout = timeout;
}

// A second is 10,000,000 units of 100 ns, and the minus sign makes the time relative: 5 gives
// -50,000,000.
constexpr LONGLONG WDF_REL_TIMEOUT_IN_SEC(LONGLONG seconds) { return -seconds * 10'000'000; }
// A millisecond is 10,000 units: 250 gives -2,500,000.
constexpr LONGLONG WDF_REL_TIMEOUT_IN_MS(LONGLONG milliseconds) { return -milliseconds * 10'000; }

// By the framework's contract FALSE means the request was not sent and its completion routine will
// not run; WdfRequestGetStatus then tells why.
BOOLEAN WdfRequestSend(WDFREQUEST request, WDFIOTARGET target, PWDF_REQUEST_SEND_OPTIONS options);
// Only asks for cancellation. By the framework's contract the request still finishes through its
// completion, so its memory must stay valid until then.
BOOLEAN WdfRequestCancelSentRequest(WDFREQUEST request);

// Memory objects ---------------------------------------------------------------

NTSTATUS WdfMemoryCreate(PWDF_OBJECT_ATTRIBUTES attributes, POOL_TYPE poolType, ULONG poolTag, SIZE_T bufferSize,
                         WDFMEMORY* memory, PVOID* buffer);
PVOID WdfMemoryGetBuffer(WDFMEMORY memory, SIZE_T* bufferSize);
NTSTATUS WdfMemoryCopyFromBuffer(WDFMEMORY destination, SIZE_T destinationOffset, const void* buffer,
                                 SIZE_T numBytesToCopyFrom);

// Selects a part of a memory object by start and length, both in bytes, so that a request need not
// use all of it.
struct WDFMEMORY_OFFSET {
    SIZE_T BufferOffset;
    SIZE_T BufferLength;
};
using PWDFMEMORY_OFFSET = WDFMEMORY_OFFSET*;

// A plain pointer and length over the caller's buffer. It owns nothing, so the buffer must stay
// valid while the descriptor is in use.
struct WDF_MEMORY_DESCRIPTOR {
    PVOID Buffer;
    ULONG Length;
};
using PWDF_MEMORY_DESCRIPTOR = WDF_MEMORY_DESCRIPTOR*;

inline void WDF_MEMORY_DESCRIPTOR_INIT_BUFFER(PWDF_MEMORY_DESCRIPTOR descriptor, PVOID buffer, ULONG length)
{
    *descriptor = {buffer, length};
}

// I/O targets --------------------------------------------------------------------

NTSTATUS WdfIoTargetFormatRequestForInternalIoctlOthers(WDFIOTARGET target, WDFREQUEST request, ULONG ioctlCode,
                                                        WDFMEMORY otherArg1, PWDFMEMORY_OFFSET otherArg1Offset,
                                                        WDFMEMORY otherArg2, PWDFMEMORY_OFFSET otherArg2Offset,
                                                        WDFMEMORY otherArg4, PWDFMEMORY_OFFSET otherArg4Offset);
// The arguments are numbered 1, 2 and 4 because in a Windows I/O stack location the third one
// overlaps the control code, which is passed as ioctlCode. The call waits for the result, so it
// must not be made while holding a spin lock.
NTSTATUS WdfIoTargetSendInternalIoctlOthersSynchronously(WDFIOTARGET target, WDFREQUEST request, ULONG ioctlCode,
                                                         PWDF_MEMORY_DESCRIPTOR otherArg1,
                                                         PWDF_MEMORY_DESCRIPTOR otherArg2,
                                                         PWDF_MEMORY_DESCRIPTOR otherArg4,
                                                         PWDF_REQUEST_SEND_OPTIONS options,
                                                         PULONG_PTR bytesReturned);

// USB target device: created once per device; the driver reaches the bus
// through the device's default I/O target with internal requests.
NTSTATUS WdfUsbTargetDeviceCreate(WDFDEVICE device, PWDF_OBJECT_ATTRIBUTES attributes, WDFUSBDEVICE* usbDevice);

// File objects -------------------------------------------------------------------

// nullptr when the open carried no name at all; an empty string for the
// bare device path.
PUNICODE_STRING WdfFileObjectGetFileName(WDFFILEOBJECT fileObject);
// The device is recorded when the open is dispatched, before the driver's create callback sees the
// file.
WDFDEVICE WdfFileObjectGetDevice(WDFFILEOBJECT fileObject);
