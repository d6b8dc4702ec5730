// Bulk reads and writes with their completion routines.
//
// A read goes out on a request of the driver's own, through a bounce
// buffer of at most one transfer (4096 bytes); its completion copies what
// arrived into the caller's buffer. The caller's read is cancellable: its
// cancel cancels the driver's request, and the completion then delivers
// the bytes that had come. A write goes out on the caller's own request in
// chunks of at most 4096 bytes, each next chunk sent from the completion
// routine of the one before.
#include "driver/dispusb.h"

namespace {

PURB_CONTEXT CreateUrbContext(WDFREQUEST parent, ULONG tag, PTRANSFER_CONTEXT transfer, NTSTATUS* status)
{
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
    attributes.ParentObject = parent;
    WDFMEMORY contextMemory;
    PVOID contextBuffer = nullptr;
    *status = WdfMemoryCreate(&attributes, g_PoolType, tag, sizeof(URB_CONTEXT), &contextMemory, &contextBuffer);
    if (!NT_SUCCESS(*status))
        return nullptr;
    auto urbContext = static_cast<PURB_CONTEXT>(contextBuffer);
    RtlZeroMemory(urbContext, sizeof *urbContext);
    PVOID urb = nullptr;
    *status = WdfMemoryCreate(&attributes, g_PoolType, tag, sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_),
                              &urbContext->UrbMemory, &urb);
    if (!NT_SUCCESS(*status)) {
        WdfObjectDelete(contextMemory);
        return nullptr;
    }
    urbContext->TransferContext = transfer;
    urbContext->Urb = static_cast<PURB>(urb);
    return urbContext;
}

NTSTATUS SendUrb(WDFREQUEST request, PURB_CONTEXT urbContext, EVT_WDF_REQUEST_COMPLETION_ROUTINE* completion,
                 WDFDEVICE device)
{
    WDFIOTARGET target = WdfDeviceGetIoTarget(device);
    NTSTATUS status = WdfIoTargetFormatRequestForInternalIoctlOthers(
        target, request, IOCTL_INTERNAL_USB_SUBMIT_URB, urbContext->UrbMemory, nullptr, nullptr, nullptr, nullptr,
        nullptr);
    if (!NT_SUCCESS(status))
        return status;
    WdfRequestSetCompletionRoutine(request, completion, urbContext);
    WDF_REQUEST_SEND_OPTIONS options;
    WDF_REQUEST_SEND_OPTIONS_INIT(&options, 0);
    WDF_REQUEST_SEND_OPTIONS_SET_TIMEOUT(&options, WDF_REL_TIMEOUT_IN_SEC(BULK_TIMEOUT_SECONDS));
    if (!WdfRequestSend(request, target, &options))
        return WdfRequestGetStatus(request);
    return STATUS_PENDING;
}

bool IsBulkOrInterrupt(PUSBD_PIPE_INFORMATION pipe)
{
    return pipe->PipeType == UsbdPipeTypeBulk || pipe->PipeType == UsbdPipeTypeInterrupt;
}

// Ends a read: the links to it go (under the lock, so a cleanup or stop
// that finds it still linked finds it whole), its own request and buffers
// are freed, the device is free for the next read, and only then does the
// caller's request get the outcome the completion table chose: a caller
// may send its next read the moment this one completes.
void FinishRead(PTRANSFER_CONTEXT transfer)
{
    DEVICE_CONTEXT* context = GetDeviceContext(transfer->Device);
    const WDFREQUEST request = transfer->Request;
    WdfSpinLockAcquire(context->SpinLock);
    GetRequestContext(request)->Transfer = nullptr;
    if (transfer->File != nullptr && GetFileContext(transfer->File)->ReadTransfer == transfer)
        GetFileContext(transfer->File)->ReadTransfer = nullptr;
    WdfSpinLockRelease(context->SpinLock);
    const NTSTATUS status = transfer->FinalStatus;
    const ULONG length = transfer->FinalLength;
    if (transfer->BounceBuffer != nullptr)
        ExFreePoolWithTag(transfer->BounceBuffer, POOL_TAG);
    if (transfer->DriverRequest != nullptr)
        WdfObjectDelete(transfer->DriverRequest);
    ExFreePoolWithTag(transfer, POOL_TAG);
    InterlockedExchange(&context->ReadPending, 0);
    WdfRequestCompleteWithInformation(request, status, length);
}

void ReleaseRead(PTRANSFER_CONTEXT transfer, LONG times = 1)
{
    for (LONG i = 0; i < times; ++i)
        if (InterlockedDecrement(&transfer->Holders) == 0)
            FinishRead(transfer);
}

// Under the device's SpinLock, for a routine that found the read through
// a link: one more hold on it, unless its last holder has let go and it is
// being finished (then its bus request has ended and nothing is left to do).
bool HoldReadLocked(PTRANSFER_CONTEXT transfer)
{
    LONG holders = transfer->Holders;
    while (holders > 0) {
        const LONG seen = InterlockedCompareExchange(&transfer->Holders, holders + 1, holders);
        if (seen == holders)
            return true;
        holders = seen;
    }
    return false;
}

// Under the device's SpinLock: the read is to end. True when its bus
// request is out and must be cancelled, which the caller does after
// releasing the lock: a lower driver may complete the request inside the
// cancel, and the completion takes this lock to finish the read.
bool MarkEndLocked(PTRANSFER_CONTEXT transfer)
{
    transfer->CancelRequested = TRUE;
    return transfer->Sent != FALSE;
}

NTSTATUS MapWriteFailure(NTSTATUS status)
{
    return (status == STATUS_CANCELLED || status == STATUS_IO_TIMEOUT) ? status : STATUS_DEVICE_DATA_ERROR;
}

} // namespace

void InitBulkUrb(PURB_CONTEXT urbContext, BulkDirection direction)
{
    auto& r = urbContext->Urb->UrbBulkOrInterruptTransfer;
    RtlZeroMemory(&r, sizeof r);
    r.Hdr.Length = sizeof(URB_BULK_OR_INTERRUPT_TRANSFER_);
    r.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    r.PipeHandle = urbContext->TransferContext->Pipe->PipeHandle;
    r.TransferFlags = direction == BulkDirection::In ? USBD_SHORT_TRANSFER_OK | USBD_TRANSFER_DIRECTION_IN
                                                     : USBD_SHORT_TRANSFER_OK;
    r.TransferBuffer = urbContext->Buffer;
    r.TransferBufferLength = urbContext->Length;
}

// Reads ----------------------------------------------------------------------

void dispusb_EvtIoRead(WDFQUEUE queue, WDFREQUEST request, SIZE_T length)
{
    WDFDEVICE device = WdfIoQueueGetDevice(queue);
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    NTSTATUS status;
    bool claimed = false;
    if (length == 0) {
        status = STATUS_INVALID_PARAMETER;
    } else if (InterlockedCompareExchange(&context->ReadPending, 1, 0) != 0) {
        status = STATUS_PIPE_BUSY;
    } else {
        claimed = true;
        status = UsbReadData(device, request, context->BulkInEndpoint, static_cast<ULONG>(length));
    }
    if (NT_SUCCESS(status))
        return;
    // A read that never went out gives the device back before its caller
    // learns of it, like one that did.
    if (claimed)
        InterlockedExchange(&context->ReadPending, 0);
    WdfRequestComplete(request, status);
}

NTSTATUS UsbReadData(WDFDEVICE device, WDFREQUEST request, ULONG endpoint, ULONG length)
{
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    auto transfer = static_cast<PTRANSFER_CONTEXT>(AllocatePool(sizeof(TRANSFER_CONTEXT), POOL_TAG));
    NTSTATUS status = STATUS_SUCCESS;
    PUSBD_PIPE_INFORMATION pipe = nullptr;
    if (transfer == nullptr)
        status = STATUS_INSUFFICIENT_RESOURCES;
    else if ((pipe = GetPipeInfo(context, endpoint)) == nullptr || !IsBulkOrInterrupt(pipe))
        status = STATUS_INVALID_PARAMETER;
    if (NT_SUCCESS(status)) {
        pipe->PipeFlags = 1;
        transfer->Device = device;
        transfer->Pipe = pipe;
        transfer->Request = request;
        transfer->MaxPacketSize = pipe->MaximumPacketSize;
        transfer->ChunkSize = pipe->MaximumTransferSize;
        transfer->Endpoint = endpoint;
        transfer->ReadLength = length;
        status = SubmitReadUrb(device, transfer);
        if (status == STATUS_PENDING)
            return STATUS_SUCCESS;
        pipe->PipeFlags = 0;
    }
    if (transfer != nullptr)
        ExFreePoolWithTag(transfer, POOL_TAG);
    return status;
}

// Sends the read on a request of the driver's own. Once the caller's
// request is marked cancellable the read is handed over: whatever happens
// after that, STATUS_PENDING comes back and FinishRead completes it.
NTSTATUS SubmitReadUrb(WDFDEVICE device, PTRANSFER_CONTEXT transfer)
{
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
    attributes.ParentObject = device;
    WDFREQUEST own = nullptr;
    NTSTATUS status = WdfRequestCreate(&attributes, WdfDeviceGetIoTarget(device), &own);
    if (!NT_SUCCESS(status))
        return status;
    const ULONG bounceLength = transfer->ReadLength < transfer->ChunkSize ? transfer->ReadLength : transfer->ChunkSize;
    transfer->BounceBuffer = static_cast<PUCHAR>(AllocatePool(bounceLength, POOL_TAG));
    PURB_CONTEXT urbContext = nullptr;
    if (transfer->BounceBuffer == nullptr)
        status = STATUS_INSUFFICIENT_RESOURCES;
    else
        urbContext = CreateUrbContext(own, POOL_TAG_READ, transfer, &status);
    if (urbContext != nullptr) {
        urbContext->Buffer = transfer->BounceBuffer;
        urbContext->Length = bounceLength;
        InitBulkUrb(urbContext, BulkDirection::In);
        transfer->DriverRequest = own;
        transfer->File = WdfRequestGetFileObject(transfer->Request);
        transfer->Holders = 3;
        WdfSpinLockAcquire(context->SpinLock);
        GetRequestContext(transfer->Request)->Transfer = transfer;
        if (transfer->File != nullptr)
            GetFileContext(transfer->File)->ReadTransfer = transfer;
        WdfSpinLockRelease(context->SpinLock);
        status = WdfRequestMarkCancelableEx(transfer->Request, dispusb_EvtRequestCancelRead);
        if (NT_SUCCESS(status)) {
            status = SendUrb(own, urbContext, CompleteDataIn, device);
            if (status == STATUS_PENDING) {
                // An end asked for before the send had nothing to cancel
                // yet. This path's hold keeps the read (and its request)
                // whole through the cancel.
                WdfSpinLockAcquire(context->SpinLock);
                transfer->Sent = TRUE;
                const bool cancel = transfer->CancelRequested != FALSE;
                WdfSpinLockRelease(context->SpinLock);
                if (cancel)
                    WdfRequestCancelSentRequest(own);
                ReleaseRead(transfer);
                return STATUS_PENDING;
            }
            // Not sent: no completion routine will run. Unless the cancel
            // routine has the read too, this path is the last holder.
            transfer->FinalStatus = status;
            transfer->FinalLength = 0;
            transfer->Pipe->PipeFlags = 0;
            const bool cancelRuns = WdfRequestUnmarkCancelable(transfer->Request) == STATUS_CANCELLED;
            ReleaseRead(transfer, cancelRuns ? 2 : 3);
            return STATUS_PENDING;
        }
        WdfSpinLockAcquire(context->SpinLock);
        GetRequestContext(transfer->Request)->Transfer = nullptr;
        if (transfer->File != nullptr)
            GetFileContext(transfer->File)->ReadTransfer = nullptr;
        WdfSpinLockRelease(context->SpinLock);
        transfer->DriverRequest = nullptr;
    }
    WdfObjectDelete(own);
    if (transfer->BounceBuffer != nullptr) {
        ExFreePoolWithTag(transfer->BounceBuffer, POOL_TAG);
        transfer->BounceBuffer = nullptr;
    }
    return status;
}

void EndLinkedRead(DEVICE_CONTEXT* context, PTRANSFER_CONTEXT* link)
{
    WdfSpinLockAcquire(context->SpinLock);
    PTRANSFER_CONTEXT transfer = *link;
    const bool held = transfer != nullptr && HoldReadLocked(transfer);
    const bool cancel = held && MarkEndLocked(transfer);
    WdfSpinLockRelease(context->SpinLock);
    if (!held)
        return;
    if (cancel)
        WdfRequestCancelSentRequest(transfer->DriverRequest);
    ReleaseRead(transfer);
}

// Works on its own request's read only: that read cannot be finished
// before this routine lets go of it.
void dispusb_EvtRequestCancelRead(WDFREQUEST request)
{
    PTRANSFER_CONTEXT transfer = GetRequestContext(request)->Transfer;
    DEVICE_CONTEXT* context = GetDeviceContext(transfer->Device);
    WdfSpinLockAcquire(context->SpinLock);
    const bool cancel = MarkEndLocked(transfer);
    WdfSpinLockRelease(context->SpinLock);
    if (cancel)
        WdfRequestCancelSentRequest(transfer->DriverRequest);
    ReleaseRead(transfer);
}

void CompleteDataIn(WDFREQUEST, WDFIOTARGET, PWDF_REQUEST_COMPLETION_PARAMS params, WDFCONTEXT contextPointer)
{
    auto urbContext = static_cast<PURB_CONTEXT>(contextPointer);
    PTRANSFER_CONTEXT transfer = urbContext->TransferContext;
    const NTSTATUS s = params->IoStatus.Status;
    const USBD_STATUS u = urbContext->Urb->UrbHeader.Status;

    bool delivered;
    NTSTATUS failure = STATUS_DEVICE_DATA_ERROR;
    if (s == STATUS_SUCCESS || s == STATUS_UNSUCCESSFUL) {
        delivered = (s == STATUS_SUCCESS && USBD_SUCCESS(u)) || u == USBD_STATUS_CANCELED;
    } else if (s == STATUS_CANCELLED) {
        delivered = true;
    } else {
        delivered = false;
        if (s == STATUS_IO_TIMEOUT)
            failure = STATUS_IO_TIMEOUT;
    }

    transfer->FinalStatus = failure;
    transfer->FinalLength = 0;
    if (delivered) {
        transfer->Pipe->PipeFlags = 0;
        ULONG received = urbContext->Urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
        if (received > urbContext->Length)
            received = urbContext->Length;
        WDFMEMORY output;
        NTSTATUS status = WdfRequestRetrieveOutputMemory(transfer->Request, &output);
        if (NT_SUCCESS(status) && received > 0) {
            status = WdfMemoryCopyFromBuffer(output, 0, transfer->BounceBuffer, received);
            ShowBuf(transfer->BounceBuffer, received);
        }
        transfer->FinalStatus = status;
        transfer->FinalLength = NT_SUCCESS(status) ? received : 0;
    }
    // Unmarked, the cancel routine will never run: its hold goes too.
    const bool cancelRuns = WdfRequestUnmarkCancelable(transfer->Request) == STATUS_CANCELLED;
    ReleaseRead(transfer, cancelRuns ? 1 : 2);
}

// Writes ---------------------------------------------------------------------

void dispusb_EvtIoWrite(WDFQUEUE queue, WDFREQUEST request, SIZE_T length)
{
    WDFDEVICE device = WdfIoQueueGetDevice(queue);
    NTSTATUS status = STATUS_INVALID_PARAMETER;
    PVOID buffer = nullptr;
    if (length != 0)
        status = WdfRequestRetrieveInputBuffer(request, length, &buffer, nullptr);
    if (NT_SUCCESS(status))
        status = UsbWriteDataClass(device, request, GetDeviceContext(device)->BulkOutEndpoint,
                                   static_cast<PUCHAR>(buffer), static_cast<ULONG>(length));
    if (!NT_SUCCESS(status))
        WdfRequestComplete(request, status);
}

NTSTATUS UsbWriteDataClass(WDFDEVICE device, WDFREQUEST request, ULONG endpoint, PUCHAR buffer, ULONG length)
{
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    auto transfer = static_cast<PTRANSFER_CONTEXT>(AllocatePool(sizeof(TRANSFER_CONTEXT), POOL_TAG));
    if (transfer == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    PUSBD_PIPE_INFORMATION pipe = GetPipeInfo(context, endpoint);
    NTSTATUS status = STATUS_INVALID_PARAMETER;
    if (pipe != nullptr && IsBulkOrInterrupt(pipe)) {
        pipe->PipeFlags = 1;
        transfer->Device = device;
        transfer->Pipe = pipe;
        transfer->Request = request;
        transfer->Endpoint = endpoint;
        transfer->MaxPacketSize = pipe->MaximumPacketSize;
        transfer->BytesLeft = length;
        transfer->Transferred = 0;
        transfer->BufferPosition = buffer;
        transfer->ChunkSize = length < pipe->MaximumTransferSize ? length : pipe->MaximumTransferSize;
        // A transfer that is a whole number of packets ends with a
        // zero-length one; a pipe without a packet size gets none.
        LONG chunks = static_cast<LONG>(length / transfer->ChunkSize) + (length % transfer->ChunkSize ? 1 : 0);
        if (transfer->MaxPacketSize != 0 && length % transfer->MaxPacketSize == 0)
            ++chunks;
        transfer->ChunksLeft = chunks;
        status = SubmitWriteUrb(device, transfer);
        if (status == STATUS_PENDING)
            return STATUS_SUCCESS;
    }
    ExFreePoolWithTag(transfer, POOL_TAG);
    return status;
}

// Every chunk of a write goes out through the same two memory objects,
// made with the first chunk: pool held by a write stays the same however
// long it is.
NTSTATUS SubmitWriteUrb(WDFDEVICE device, PTRANSFER_CONTEXT transfer)
{
    if (transfer->UrbContext == nullptr) {
        NTSTATUS status;
        transfer->UrbContext = CreateUrbContext(transfer->Request, POOL_TAG_WRITE, transfer, &status);
        if (transfer->UrbContext == nullptr)
            return status;
    }
    PURB_CONTEXT urbContext = transfer->UrbContext;
    const ULONG chunk = transfer->ChunkSize < transfer->BytesLeft ? transfer->ChunkSize : transfer->BytesLeft;
    transfer->BytesLeft -= chunk;
    urbContext->Buffer = transfer->BufferPosition;
    urbContext->Length = chunk;
    InitBulkUrb(urbContext, BulkDirection::Out);
    transfer->BufferPosition += chunk;
    return SendUrb(transfer->Request, urbContext, CompleteDataOut, device);
}

void CompleteDataOut(WDFREQUEST request, WDFIOTARGET, PWDF_REQUEST_COMPLETION_PARAMS params,
                     WDFCONTEXT contextPointer)
{
    auto urbContext = static_cast<PURB_CONTEXT>(contextPointer);
    PTRANSFER_CONTEXT transfer = urbContext->TransferContext;
    NTSTATUS s = params->IoStatus.Status;
    const USBD_STATUS u = urbContext->Urb->UrbHeader.Status;
    if (s == STATUS_SUCCESS || s == STATUS_UNSUCCESSFUL) {
        if (u == USBD_STATUS_CANCELED)
            s = STATUS_CANCELLED;
        else if (!USBD_SUCCESS(u))
            s = STATUS_DEVICE_DATA_ERROR;
    }
    transfer->Transferred += urbContext->Length;
    const LONG left = InterlockedDecrement(&transfer->ChunksLeft);
    NTSTATUS failure = NT_SUCCESS(s) ? STATUS_SUCCESS : MapWriteFailure(s);

    if (left > 0 && !WdfRequestIsCanceled(request) && NT_SUCCESS(s)) {
        const NTSTATUS sent = SubmitWriteUrb(transfer->Device, transfer);
        if (sent == STATUS_PENDING)
            return;
        failure = MapWriteFailure(sent);
    }
    // Nothing of the write is touched once its request is completed.
    transfer->Pipe->PipeFlags = 0;
    const ULONG transferred = transfer->Transferred;
    ExFreePoolWithTag(transfer, POOL_TAG);
    if (WdfRequestIsCanceled(request))
        WdfRequestComplete(request, STATUS_CANCELLED);
    else if (!NT_SUCCESS(failure))
        WdfRequestComplete(request, failure);
    else
        WdfRequestCompleteWithInformation(request, s, transferred);
}
