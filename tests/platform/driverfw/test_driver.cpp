/*
 * Runs a small USB function driver whose callbacks record what they see, so that tests can compare
 * it with what they asked for. DriverEntry registers DeviceAdd, which sets up the power, file and
 * queue callbacks; PrepareHardware then selects the configuration and stores the pipe handles that
 * SendBulk uses. Bulk requests leave through SendBulk and normally end in BulkDone, while
 * device-control codes without a handler of their own go on to Misdeed. The vectors and the parked
 * request are shared between callbacks and tests under g_mutex, and Reset clears them along with
 * the counters.
 */
#include "tests/platform/driverfw/test_driver.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/driverfw/usb.h"

namespace testdriver {

namespace {

// Packs four characters with the first in the lowest byte, so the tag reads in order in memory:
// "ZD00" gives 0x3030445A. The array size of 5 counts the terminator, so a literal of another
// length does not compile.
constexpr ULONG Tag(const char (&t)[5])
{
    return ULONG(UCHAR(t[0])) | ULONG(UCHAR(t[1])) << 8 | ULONG(UCHAR(t[2])) << 16 | ULONG(UCHAR(t[3])) << 24;
}

// Per-device context. PrepareHardware fills the pipe handles and select; select is owned by the
// device until ReleaseHardware frees it.
struct TEST_DEVICE {
    WDFSPINLOCK lock;
    USBD_PIPE_HANDLE in;
    USBD_PIPE_HANDLE out;
    PURB select;
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(TEST_DEVICE, GetTestDevice)

struct BULK {
    URB* urb; // inside a memory object of the sent request
    // For writes this is also the request that was sent, and BulkDone compares the two to tell the
    // cases apart.
    WDFREQUEST caller;
    WDFSPINLOCK lockInCompletion; // taken by the completion routine when set
    // The transfer buffer itself. It sits in this block because the transfer can outlive the
    // SendBulk call that started it.
    UCHAR data[64];
};

struct TEST_REQUEST {
    ULONG touched;
};
WDF_DECLARE_CONTEXT_TYPE_WITH_NAME(TEST_REQUEST, GetTestRequest)

std::mutex g_mutex;
std::vector<std::uint8_t> g_echo;
std::vector<SIZE_T> g_reads;
std::vector<ULONG> g_stopActions;
// The counters are atomic, so they are changed and read without g_mutex.
std::atomic<int> g_creates{0};
std::atomic<int> g_closes{0};
std::vector<std::string> g_fileEvents;
// The one request parked by PendCancelable or PendUntilD0Exit.
WDFREQUEST g_parked = nullptr;

// Reads and clears the slot under one lock, so of several callbacks racing to end the parked
// request just one gets the handle. The others get null.
WDFREQUEST TakeParked()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    WDFREQUEST request = g_parked;
    g_parked = nullptr;
    return request;
}

// Empties the slot before completing, so that a later cleanup or D0 exit does not find a handle
// that is already finished.
void CancelParked(WDFREQUEST request)
{
    TakeParked();
    WdfRequestComplete(request, STATUS_CANCELLED);
}

// Input shorter than four bytes yields 0, the same as an explicit zero. Bytes 02 01 00 00 yield
// 258.
ULONG Number(WDFREQUEST request)
{
    PVOID in = nullptr;
    SIZE_T length = 0;
    if (!NT_SUCCESS(WdfRequestRetrieveInputBuffer(request, 4, &in, &length)))
        return 0;
    const auto* p = static_cast<const UCHAR*>(in);
    return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
}

// Sends a URB and waits for it, which is why callers can keep the URB on their stack. A timeout of
// 0 sets no time limit at all.
NTSTATUS SendSync(WDFDEVICE device, URB* urb, LONGLONG timeout)
{
    WDF_MEMORY_DESCRIPTOR descriptor;
    // The size comes from the URB's own header, so Length must be set before the call.
    WDF_MEMORY_DESCRIPTOR_INIT_BUFFER(&descriptor, urb, urb->UrbHeader.Length);
    WDF_REQUEST_SEND_OPTIONS options;
    WDF_REQUEST_SEND_OPTIONS_INIT(&options, 0);
    // Relative timeouts are negative counts of 100 ns: 5 seconds is -50000000. Zero is therefore
    // free to mean no timeout.
    if (timeout != 0)
        WDF_REQUEST_SEND_OPTIONS_SET_TIMEOUT(&options, timeout);
    return WdfIoTargetSendInternalIoctlOthersSynchronously(WdfDeviceGetIoTarget(device), nullptr,
                                                           IOCTL_INTERNAL_USB_SUBMIT_URB, &descriptor, nullptr,
                                                           nullptr, &options, nullptr);
}

NTSTATUS PrepareHardware(WDFDEVICE device, WDFCMRESLIST, WDFCMRESLIST)
{
    TEST_DEVICE* context = GetTestDevice(device);
    URB urb{};
    UCHAR configuration[256]{};
    BuildGetDescriptorUrb(&urb, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, configuration, sizeof configuration);
    NTSTATUS status = SendSync(device, &urb, WDF_REL_TIMEOUT_IN_SEC(5));
    if (!NT_SUCCESS(status))
        return status;
    auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(configuration);
    // The second entry stays zeroed; its null InterfaceDescriptor marks the end of the list.
    USBD_INTERFACE_LIST_ENTRY list[2]{};
    // Looks for interface 0, alternate setting 0; each -1 leaves class, subclass or protocol
    // unrestricted.
    list[0].InterfaceDescriptor =
        USBD_ParseConfigurationDescriptorEx(descriptor, descriptor, 0, 0, -1, -1, -1);
    // Besides allocating the URB, this points list[0].Interface into it. The pipe data read below
    // therefore lives only as long as select does.
    context->select = USBD_CreateConfigurationRequestEx(descriptor, list);
    if (context->select == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    // If this send fails, select stays in the context for ReleaseHardware to free.
    status = SendSync(device, context->select, WDF_REL_TIMEOUT_IN_SEC(5));
    if (!NT_SUCCESS(status))
        return status;
    // Pipe handles are filled in by the completed select, so this loop must follow it. The top
    // address bit gives the direction: 0x81 sets in, 0x02 sets out. With several pipes in one
    // direction the last one wins.
    for (ULONG i = 0; i < list[0].Interface->NumberOfPipes; ++i) {
        const USBD_PIPE_INFORMATION& pipe = list[0].Interface->Pipes[i];
        (pipe.EndpointAddress & USB_ENDPOINT_DIRECTION_IN ? context->in : context->out) = pipe.PipeHandle;
    }
    return STATUS_SUCCESS;
}

// Clearing the pointer after the free keeps a repeated call from freeing the block twice; a later
// start allocates a new one.
NTSTATUS ReleaseHardware(WDFDEVICE device, WDFCMRESLIST)
{
    TEST_DEVICE* context = GetTestDevice(device);
    if (context->select != nullptr)
        ExFreePool(context->select);
    context->select = nullptr;
    return STATUS_SUCCESS;
}

void FileCreate(WDFDEVICE, WDFREQUEST request, WDFFILEOBJECT)
{
    // The open does not finish until this request is completed.
    ++g_creates;
    WdfRequestComplete(request, STATUS_SUCCESS);
}

void FileClose(WDFFILEOBJECT)
{
    ++g_closes;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fileEvents.push_back("close");
}

// Ends the parked request the way a driver's cleanup should.
void FileCleanup(WDFFILEOBJECT)
{
    {
        // The scope ends before TakeParked, which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_fileEvents.push_back("cleanup");
    }
    WDFREQUEST parked = TakeParked();
    // A successful unmark means the cancel routine will not run, so completion belongs to this
    // callback. If cancellation got there first, CancelParked completes the request instead.
    if (parked != nullptr && NT_SUCCESS(WdfRequestUnmarkCancelable(parked)))
        WdfRequestComplete(parked, STATUS_SUCCESS);
}

// Ends a parked cancellable request, whatever the action; the request
// parked until the D0 exit is left alone.
void IoStop(WDFQUEUE, WDFREQUEST request, ULONG actionFlags)
{
    // Decided under the lock and used after it, so that no framework call is made while g_mutex is
    // held.
    bool cancellable = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Recorded on each call, including those that leave the request alone.
        g_stopActions.push_back(actionFlags);
        // Matching the slot and clearing it happen under one lock, so cleanup or cancellation
        // cannot take the same handle in between. Without the cancelable flag the slot stays
        // filled for D0Exit.
        cancellable = g_parked == request && (actionFlags & WdfRequestStopRequestCancelable) != 0;
        if (cancellable)
            g_parked = nullptr;
    }
    if (cancellable && NT_SUCCESS(WdfRequestUnmarkCancelable(request)))
        WdfRequestComplete(request, STATUS_SUCCESS);
}

// Completes without unmarking, because the queue is stopped before this callback and IoStop has by
// then taken out a cancellable request.
NTSTATUS D0Exit(WDFDEVICE, WDF_POWER_DEVICE_STATE)
{
    if (WDFREQUEST parked = TakeParked())
        WdfRequestComplete(parked, STATUS_SUCCESS);
    return STATUS_SUCCESS;
}

void IoRead(WDFQUEUE, WDFREQUEST request, SIZE_T length)
{
    {
        // The length is noted before the buffer is fetched, so reads that then fail are listed
        // too.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_reads.push_back(length);
    }
    PVOID buffer = nullptr;
    // Asking for at least length bytes keeps the fill below within the buffer. A 16-byte read
    // returns sixteen bytes of 0x42.
    NTSTATUS status = WdfRequestRetrieveOutputBuffer(request, length, &buffer, nullptr);
    if (NT_SUCCESS(status))
        std::memset(buffer, 0x42, length);
    WdfRequestCompleteWithInformation(request, status, NT_SUCCESS(status) ? length : 0);
}

// Takes over everything SendBulk set up: it reports the result to the caller, deletes the driver's
// own request if there is one, and frees the BULK block.
void BulkDone(WDFREQUEST sent, WDFIOTARGET, PWDF_REQUEST_COMPLETION_PARAMS params, WDFCONTEXT context)
{
    auto* bulk = static_cast<BULK*>(context);
    if (bulk->lockInCompletion != nullptr) {
        WdfSpinLockAcquire(bulk->lockInCompletion);
        WdfSpinLockRelease(bulk->lockInCompletion);
    }
    // Status and byte count are copied out first, because deleting the sent request also deletes
    // the memory object that holds the URB.
    const NTSTATUS status = params->IoStatus.Status;
    // By now this field holds the number of bytes actually moved, not the number asked for.
    const ULONG bytes = bulk->urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
    const bool ownRequest = sent != bulk->caller;
    // A write was sent on the caller's own request, which belongs to the framework and is
    // completed, not deleted.
    if (ownRequest)
        WdfObjectDelete(sent);
    WdfRequestCompleteWithInformation(bulk->caller, status, NT_SUCCESS(status) ? bytes : 0);
    // Freed last, since the caller's handle is read from this block just above.
    ExFreePoolWithTag(bulk, Tag("ZD00"));
}

// Sends a bulk transfer on the caller's request (writes) or on a request of
// the driver's own (reads), completing the caller's request when it ends.
void SendBulk(WDFREQUEST caller, WDFDEVICE device, bool in, ULONG length, LONGLONG timeout,
              bool cancelUnderLock = false)
{
    TEST_DEVICE* context = GetTestDevice(device);
    WDFIOTARGET target = WdfDeviceGetIoTarget(device);
    // Nonpaged because the completion routine, which can run at DISPATCH_LEVEL, reads it. Once the
    // send succeeds, BulkDone owns the block; until then this function must free it.
    auto* bulk = static_cast<BULK*>(ExAllocatePoolWithTag(NonPagedPoolNx, sizeof(BULK), Tag("ZD00")));
    if (bulk == nullptr) {
        WdfRequestComplete(caller, STATUS_INSUFFICIENT_RESOURCES);
        return;
    }
    RtlZeroMemory(bulk, sizeof *bulk);
    bulk->caller = caller;
    if (cancelUnderLock)
        bulk->lockInCompletion = context->lock;
    // Stays equal to caller for writes, and the failure path relies on that to know whether there
    // is a request to delete.
    WDFREQUEST sent = caller;
    NTSTATUS status = in ? WdfRequestCreate(WDF_NO_OBJECT_ATTRIBUTES, target, &sent) : STATUS_SUCCESS;
    WDFMEMORY memory = nullptr;
    if (NT_SUCCESS(status)) {
        WDF_OBJECT_ATTRIBUTES attributes;
        WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
        // As a child of the sent request, the URB memory goes away with it, so neither this
        // function nor BulkDone deletes it separately.
        attributes.ParentObject = sent;
        PVOID buffer = nullptr;
        status = WdfMemoryCreate(&attributes, NonPagedPoolNx, Tag("ZD02"), sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_),
                                 &memory, &buffer);
        bulk->urb = static_cast<URB*>(buffer);
    }
    if (NT_SUCCESS(status)) {
        RtlZeroMemory(bulk->urb, sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_));
        auto& r = bulk->urb->UrbBulkOrInterruptTransfer;
        r.Hdr.Length = sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_);
        r.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
        r.PipeHandle = in ? context->in : context->out;
        r.TransferFlags = in ? USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK : USBD_SHORT_TRANSFER_OK;
        r.TransferBuffer = bulk->data;
        // Cut to the 64 bytes of data: a length of 100 becomes 64, a length of 8 stays 8.
        r.TransferBufferLength = length < sizeof bulk->data ? length : sizeof bulk->data;
        status = WdfIoTargetFormatRequestForInternalIoctlOthers(target, sent, IOCTL_INTERNAL_USB_SUBMIT_URB, memory,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (NT_SUCCESS(status)) {
        WDF_REQUEST_SEND_OPTIONS options;
        WDF_REQUEST_SEND_OPTIONS_INIT(&options, 0);
        if (timeout != 0)
            WDF_REQUEST_SEND_OPTIONS_SET_TIMEOUT(&options, timeout);
        // Set before the send, because the transfer can complete before WdfRequestSend returns.
        WdfRequestSetCompletionRoutine(sent, BulkDone, bulk);
        // After a successful send BulkDone may already have freed bulk, so nothing below on this
        // path touches it. The cancel still uses sent and so depends on the transfer being
        // pending.
        if (WdfRequestSend(sent, target, &options)) {
            if (cancelUnderLock) {
                WdfSpinLockAcquire(context->lock);
                WdfRequestCancelSentRequest(sent);
                WdfSpinLockRelease(context->lock);
            }
            return;
        }
        // A failed send does not call the completion routine, so the status is fetched here and
        // the cleanup below does the work of BulkDone.
        status = WdfRequestGetStatus(sent);
    }
    // If creating the request failed, sent may be null or still the caller's handle; the two tests
    // cover both.
    if (sent != caller && sent != nullptr)
        WdfObjectDelete(sent);
    ExFreePoolWithTag(bulk, Tag("ZD00"));
    WdfRequestComplete(caller, status);
}

void IoWrite(WDFQUEUE queue, WDFREQUEST request, SIZE_T length)
{
    SendBulk(request, WdfIoQueueGetDevice(queue), false, static_cast<ULONG>(length), 0);
}

// The context is the caller's request, from which the queue and then the device are found. The
// caller receives the status of this second, synchronous send, not that of the one that just
// ended.
void SyncSendDone(WDFREQUEST sent, WDFIOTARGET, PWDF_REQUEST_COMPLETION_PARAMS, WDFCONTEXT context)
{
    auto* caller = static_cast<WDFREQUEST>(context);
    URB urb{};
    // A URB is a large union; this Length makes SendSync pass only the vendor request part.
    urb.UrbHeader = {sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), URB_FUNCTION_VENDOR_DEVICE, 0, nullptr, 0};
    const NTSTATUS status = SendSync(WdfIoQueueGetDevice(WdfRequestGetIoQueue(caller)), &urb, 0);
    WdfObjectDelete(sent);
    WdfRequestComplete(caller, status);
}

// Runs the call sequence a test asked for. The order and number of calls within a case are what is
// being tested, so tidying them up changes the test.
void Misdeed(WDFQUEUE queue, WDFREQUEST request, ULONG code)
{
    WDFDEVICE device = WdfIoQueueGetDevice(queue);
    TEST_DEVICE* context = GetTestDevice(device);
    switch (code) {
    case CompleteTwice:
        WdfRequestComplete(request, STATUS_SUCCESS);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case TouchAfterCompletion:
        WdfRequestComplete(request, STATUS_SUCCESS);
        WdfRequestGetStatus(request);
        return;
    case LeakMemoryObject: {
        WDFMEMORY memory;
        PVOID buffer;
        // With no parent given, the object is not tied to the request and completing the request
        // does not remove it.
        WdfMemoryCreate(WDF_NO_OBJECT_ATTRIBUTES, NonPagedPoolNx, Tag("ZD01"), 40, &memory, &buffer);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    }
    case LeakPool: {
        static constexpr ULONG tags[] = {Tag("ZD00"), Tag("ZD01"), Tag("ZD02")};
        // The remainder keeps the index in range: input 4 selects ZD01, and missing input counts
        // as 0 and selects ZD00.
        ExAllocatePoolWithTag(NonPagedPoolNx, 16, tags[Number(request) % 3]);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    }
    case SyncSendFromCompletion: {
        WDFREQUEST own;
        URB* urb = static_cast<URB*>(ExAllocatePoolWithTag(NonPagedPoolNx, sizeof(URB), Tag("ZD00")));
        RtlZeroMemory(urb, sizeof(URB));
        urb->UrbHeader = {sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), URB_FUNCTION_VENDOR_DEVICE, 0, nullptr, 0};
        WDFMEMORY memory;
        PVOID buffer;
        WdfRequestCreate(WDF_NO_OBJECT_ATTRIBUTES, WdfDeviceGetIoTarget(device), &own);
        WDF_OBJECT_ATTRIBUTES attributes;
        WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
        // Ties the URB copy to the driver's own request, so the delete in SyncSendDone removes
        // both.
        attributes.ParentObject = own;
        WdfMemoryCreate(&attributes, NonPagedPoolNx, Tag("ZD02"), sizeof(URB), &memory, &buffer);
        std::memcpy(buffer, urb, sizeof(URB));
        ExFreePoolWithTag(urb, Tag("ZD00"));
        // Limits what is sent to the vendor request part, although the memory object holds a whole
        // URB.
        WDFMEMORY_OFFSET offset{0, sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_)};
        WdfIoTargetFormatRequestForInternalIoctlOthers(WdfDeviceGetIoTarget(device), own,
                                                       IOCTL_INTERNAL_USB_SUBMIT_URB, memory, &offset, nullptr,
                                                       nullptr, nullptr, nullptr);
        // The caller's request travels as the context, so it stays pending here and SyncSendDone
        // completes it.
        WdfRequestSetCompletionRoutine(own, SyncSendDone, request);
        WdfRequestSend(own, WdfDeviceGetIoTarget(device), WDF_NO_SEND_OPTIONS);
        return;
    }
    case PagedPoolAtDispatch: {
        // Holding the spin lock raises the processor to DISPATCH_LEVEL, where paged pool may not
        // be used. The free comes after the release, which confines the misdeed to the allocation.
        WdfSpinLockAcquire(context->lock);
        PVOID block = ExAllocatePoolWithTag(PagedPool, 8, Tag("ZD00"));
        WdfSpinLockRelease(context->lock);
        ExFreePoolWithTag(block, Tag("ZD00"));
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    }
    case NeverComplete:
        return;
    case CompleteWhileCancelable:
        WdfRequestMarkCancelableEx(request, CancelParked);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case UnmarkNeverMarked:
        WdfRequestUnmarkCancelable(request);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case AcquireTwice:
        WdfSpinLockAcquire(context->lock);
        WdfSpinLockAcquire(context->lock);
        WdfSpinLockRelease(context->lock);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case ReleaseUnheld:
        WdfSpinLockRelease(context->lock);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case SyncSendUnderLock: {
        URB urb{};
        urb.UrbHeader = {sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), URB_FUNCTION_VENDOR_DEVICE, 0, nullptr, 0};
        // The wait inside SendSync takes place with the lock held; the request is completed only
        // after the release.
        WdfSpinLockAcquire(context->lock);
        const NTSTATUS status = SendSync(device, &urb, WDF_REL_TIMEOUT_IN_SEC(5));
        WdfSpinLockRelease(context->lock);
        WdfRequestComplete(request, status);
        return;
    }
    case PendCancelable: {
        // Held across parking and marking, so cleanup or a stop callback cannot take the handle
        // before it is cancellable. A cancel arriving on another thread waits in TakeParked until
        // both steps are done.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_parked = request;
        WdfRequestMarkCancelableEx(request, CancelParked);
        return;
    }
    case PendUntilD0Exit: {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_parked = request;
        return;
    }
    case CancelSentUnderLock:
        // Asks for 8 bytes with no timeout, so the cancel is what ends the transfer, not a timer.
        SendBulk(request, device, true, 8, 0, true);
        return;
    case TouchContextAfterCompletion:
        WdfRequestComplete(request, STATUS_SUCCESS);
        GetTestRequest(request)->touched = 1;
        return;
    case CompleteParkedAnyway:
        // With nothing parked, this step is skipped and only the current request completes.
        if (WDFREQUEST parked = TakeParked()) {
            WdfRequestUnmarkCancelable(parked);
            WdfRequestComplete(parked, STATUS_SUCCESS);
        }
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case MarkCancelableTwice:
        WdfRequestMarkCancelableEx(request, CancelParked);
        WdfRequestMarkCancelableEx(request, CancelParked);
        WdfRequestUnmarkCancelable(request);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    case DeleteTwice: {
        WDFMEMORY memory;
        PVOID buffer;
        WdfMemoryCreate(WDF_NO_OBJECT_ATTRIBUTES, NonPagedPoolNx, Tag("ZD01"), 8, &memory, &buffer);
        WdfObjectDelete(memory);
        WdfObjectDelete(memory);
        WdfRequestComplete(request, STATUS_SUCCESS);
        return;
    }
    default:
        // Codes that neither switch knows end here with an error, so the request does not stay
        // pending.
        WdfRequestComplete(request, STATUS_INVALID_DEVICE_REQUEST);
        return;
    }
}

void IoDeviceControl(WDFQUEUE queue, WDFREQUEST request, SIZE_T outputLength, SIZE_T inputLength, ULONG code)
{
    WDFDEVICE device = WdfIoQueueGetDevice(queue);
    switch (code) {
    case Echo: {
        PVOID in = nullptr;
        PVOID out = nullptr;
        // Read before the output is written: these codes use buffered transfer, where input and
        // output share one system buffer. The number is returned as the information value whatever
        // the buffer sizes.
        const ULONG information = Number(request);
        WdfRequestRetrieveInputBuffer(request, 0, &in, nullptr);
        WdfRequestRetrieveOutputBuffer(request, 0, &out, nullptr);
        // Without input the output pointer leads to the same system buffer. If both are null, an
        // empty record is stored.
        const auto* bytes = static_cast<const UCHAR*>(in != nullptr ? in : out);
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            // The larger length covers the whole shared buffer: 4 bytes in and 16 out record 16
            // bytes.
            const SIZE_T seen = inputLength > outputLength ? inputLength : outputLength;
            // Must come before the loop below, which overwrites the bytes being recorded.
            g_echo.assign(bytes, bytes + (bytes != nullptr ? seen : 0));
        }
        // Gives 5A 5B 58 and so on; the cast keeps the low byte, so the pattern repeats every 256
        // bytes.
        for (SIZE_T i = 0; out != nullptr && i < outputLength; ++i)
            static_cast<UCHAR*>(out)[i] = static_cast<UCHAR>(i ^ 0x5A);
        WdfRequestCompleteWithInformation(request, STATUS_SUCCESS, information);
        return;
    }
    case BulkInWithTimeout:
        SendBulk(request, device, true, static_cast<ULONG>(outputLength), WDF_REL_TIMEOUT_IN_SEC(120));
        return;
    case ControlWithTimeout: {
        URB urb{};
        auto& r = urb.UrbControlVendorClassRequest;
        r.Hdr = {sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), URB_FUNCTION_VENDOR_DEVICE, 0, nullptr, 0};
        // Only the direction is set; the buffer and its length stay zero, so the request carries
        // no data stage.
        r.TransferFlags = USBD_TRANSFER_DIRECTION_IN;
        WdfRequestComplete(request, SendSync(device, &urb, WDF_REL_TIMEOUT_IN_SEC(5)));
        return;
    }
    default:
        Misdeed(queue, request, code);
        return;
    }
}

// The settings made on init must come before WdfDeviceCreate, which consumes it. A failure at any
// later step is returned to the framework.
NTSTATUS DeviceAdd(WDFDRIVER, PWDFDEVICE_INIT init)
{
    WDF_PNPPOWER_EVENT_CALLBACKS pnp;
    WDF_PNPPOWER_EVENT_CALLBACKS_INIT(&pnp);
    pnp.EvtDevicePrepareHardware = PrepareHardware;
    pnp.EvtDeviceReleaseHardware = ReleaseHardware;
    pnp.EvtDeviceD0Exit = D0Exit;
    WdfDeviceInitSetPnpPowerEventCallbacks(init, &pnp);
    WDF_FILEOBJECT_CONFIG file;
    WDF_FILEOBJECT_CONFIG_INIT(&file, FileCreate, FileClose, FileCleanup);
    WdfDeviceInitSetFileObjectConfig(init, &file, WDF_NO_OBJECT_ATTRIBUTES);
    WDF_OBJECT_ATTRIBUTES requestAttributes;
    WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(&requestAttributes, TEST_REQUEST);
    // Gives each request a TEST_REQUEST context, which TouchContextAfterCompletion writes to.
    WdfDeviceInitSetRequestAttributes(init, &requestAttributes);
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT_CONTEXT_TYPE(&attributes, TEST_DEVICE);
    WDFDEVICE device;
    NTSTATUS status = WdfDeviceCreate(&init, &attributes, &device);
    if (!NT_SUCCESS(status))
        return status;
    WDF_OBJECT_ATTRIBUTES lockAttributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&lockAttributes);
    // The device as parent means the lock is deleted with it and needs no cleanup code.
    lockAttributes.ParentObject = device;
    status = WdfSpinLockCreate(&lockAttributes, &GetTestDevice(device)->lock);
    if (!NT_SUCCESS(status))
        return status;
    WDF_IO_QUEUE_CONFIG queue;
    // Parallel dispatch lets new requests in while one is parked; CompleteParkedAnyway needs this
    // to reach the parked one. It also means the handlers can run at the same time.
    WDF_IO_QUEUE_CONFIG_INIT_DEFAULT_QUEUE(&queue, WdfIoQueueDispatchParallel);
    queue.EvtIoRead = IoRead;
    queue.EvtIoWrite = IoWrite;
    queue.EvtIoDeviceControl = IoDeviceControl;
    queue.EvtIoStop = IoStop;
    status = WdfIoQueueCreate(device, &queue, WDF_NO_OBJECT_ATTRIBUTES, nullptr);
    if (!NT_SUCCESS(status))
        return status;
    // Published last, so that clients find the device only once its lock and queue exist.
    return WdfDeviceCreateDeviceInterface(device, &INTERFACE, nullptr);
}

} // namespace

NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath)
{
    WDF_DRIVER_CONFIG config;
    WDF_DRIVER_CONFIG_INIT(&config, DeviceAdd);
    return WdfDriverCreate(driverObject, registryPath, WDF_NO_OBJECT_ATTRIBUTES, &config, WDF_NO_HANDLE);
}

// Returns a copy made under the lock, so the caller can examine it while callbacks go on
// recording.
std::vector<std::uint8_t> LastEchoBuffer()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_echo;
}

int Creates() { return g_creates; }
int Closes() { return g_closes; }

std::vector<std::string> FileEvents()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_fileEvents;
}

std::vector<ULONG> StopActions()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_stopActions;
}

std::vector<SIZE_T> ReadsSeen()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_reads;
}

// Forgets the parked handle without completing it, so a test should end its pending request before
// calling this.
void Reset()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo.clear();
    g_reads.clear();
    g_stopActions.clear();
    g_creates = 0;
    g_closes = 0;
    g_fileEvents.clear();
    g_parked = nullptr;
}

} // namespace testdriver
