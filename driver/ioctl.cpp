// Device-control requests of the USB access library: vendor and class
// control transfers, descriptor and status reads, aborts and resets.
// Every request is completed once, at the end of the dispatch routine.
#include "driver/dispusb.h"

namespace {

// The setup packet of a control transfer holds its data length in 16 bits, hence this limit.
// ReadDescriptor trims a larger buffer down to it, while the vendor requests refuse one.
inline constexpr ULONG MAX_CONTROL_DATA = 0xFFFF;

// Carries a vendor or class request in either direction. The caller decides the direction through
// flags and must have checked the function code and length, since nothing is checked here. On
// failure *transferred is 0.
NTSTATUS SendVendorUrb(WDFDEVICE device, const VENDOR_REQUEST_HEADER& header, ULONG flags, PVOID buffer,
                       ULONG length, ULONG* transferred)
{
    auto urb = static_cast<PURB>(AllocatePool(sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), POOL_TAG));
    if (urb == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto& r = urb->UrbControlVendorClassRequest;
    r.Hdr.Length = sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_);
    r.Hdr.Function = header.UrbFunction;
    r.TransferFlags = flags;
    // A request without a data stage passes a null buffer, whatever pointer the caller holds. An
    // OUT request of just a header comes here with a pointer past the end of its input.
    r.TransferBuffer = length != 0 ? buffer : nullptr;
    r.TransferBufferLength = length;
    r.RequestTypeReservedBits = header.ReservedBits;
    r.Request = header.Request;
    r.Value = header.Value;
    r.Index = header.Index;
    // The USB stack writes the number of bytes really moved back into TransferBufferLength, so the
    // count has to be read after the call and before the block is freed.
    const NTSTATUS status = CallUSBD(device, urb);
    *transferred = NT_SUCCESS(status) ? r.TransferBufferLength : 0;
    ExFreePoolWithTag(urb, POOL_TAG);
    return status;
}

// The device's answer goes straight into the caller's output buffer. *information is set on
// success alone, so the caller must start it at zero.
NTSTATUS ReadDescriptor(WDFDEVICE device, const DESCRIPTOR_REQUEST& request, PVOID output, SIZE_T outputLength,
                        ULONG_PTR* information)
{
    // Types outside this list are refused before anything is allocated or sent. A string
    // descriptor, type 3, is one of those refused.
    switch (request.DescriptorType) {
    case DESCRIPTOR_TYPE_DEVICE:
    case DESCRIPTOR_TYPE_CONFIGURATION:
    case DESCRIPTOR_TYPE_DEVICE_QUALIFIER:
    case DESCRIPTOR_TYPE_OTHER_SPEED_CONFIGURATION:
        break;
    default:
        return STATUS_INVALID_PARAMETER;
    }
    auto urb = static_cast<PURB>(AllocatePool(sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_), POOL_TAG));
    if (urb == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    // A control transfer carries at most 65535 bytes; a larger buffer
    // simply has room to spare.
    const ULONG length = outputLength > MAX_CONTROL_DATA ? MAX_CONTROL_DATA : static_cast<ULONG>(outputLength);
    BuildGetDescriptorUrb(urb, request.DescriptorType, request.Index, request.LanguageId, output, length);
    const NTSTATUS status = CallUSBD(device, urb);
    if (NT_SUCCESS(status))
        *information = urb->UrbControlDescriptorRequest.TransferBufferLength;
    ExFreePoolWithTag(urb, POOL_TAG);
    return status;
}

// The caller must supply an output buffer of at least ENDPOINT_STATUS_SIZE bytes, because its
// length is not passed in and cannot be checked here. The dispatch routine does so when it
// retrieves the buffer.
NTSTATUS GetEndpointStatus(WDFDEVICE device, const ENDPOINT_STATUS_REQUEST& request, PVOID output,
                           ULONG_PTR* information)
{
    if (request.Recipient != STATUS_RECIPIENT_ENDPOINT)
        return STATUS_INVALID_PARAMETER;
    auto urb = static_cast<PURB>(AllocatePool(sizeof(URB_CONTROL_GET_STATUS_REQUEST_), POOL_TAG));
    if (urb == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    auto& r = urb->UrbControlGetStatusRequest;
    r.Hdr.Length = sizeof(URB_CONTROL_GET_STATUS_REQUEST_);
    r.Hdr.Function = URB_FUNCTION_GET_STATUS_FROM_ENDPOINT;
    r.Index = request.Endpoint;
    r.TransferBuffer = output;
    r.TransferBufferLength = ENDPOINT_STATUS_SIZE;
    const NTSTATUS status = CallUSBD(device, urb);
    if (NT_SUCCESS(status))
        *information = r.TransferBufferLength;
    ExFreePoolWithTag(urb, POOL_TAG);
    return status;
}

// Abort and reset use the same request block and differ just in the function code. Neither carries
// data, so the pipe handle is the sole argument.
NTSTATUS SendPipeUrb(WDFDEVICE device, USHORT function, PUSBD_PIPE_INFORMATION pipe)
{
    auto urb = static_cast<PURB>(AllocatePool(sizeof(URB_PIPE_REQUEST_), POOL_TAG));
    if (urb == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    urb->UrbPipeRequest.Hdr.Length = sizeof(URB_PIPE_REQUEST_);
    urb->UrbPipeRequest.Hdr.Function = function;
    urb->UrbPipeRequest.PipeHandle = pipe->PipeHandle;
    const NTSTATUS status = CallUSBD(device, urb);
    ExFreePoolWithTag(urb, POOL_TAG);
    return status;
}

// 0x220014 is two requests: with a DESCRIPTOR_REQUEST it reads a
// descriptor, with no input it aborts both bulk endpoints as it always did.
NTSTATUS AbortOrReadDescriptor(WDFDEVICE device, WDFREQUEST request, SIZE_T inputLength, ULONG_PTR* information)
{
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    if (inputLength == 0) {
        // AbortPipes clears its in-progress flag before it returns, so the first call does not
        // cause the second to be skipped. The status reported is that of the OUT endpoint.
        AbortPipes(device, context->BulkInEndpoint);
        return AbortPipes(device, context->BulkOutEndpoint);
    }
    PVOID input = nullptr;
    SIZE_T length = 0;
    DESCRIPTOR_REQUEST descriptor;
    // Input of 1 to 3 bytes is neither an abort nor a full descriptor request and ends here as an
    // invalid parameter. The fields are copied to a local because buffered transfers use one
    // system buffer for input and output, and the descriptor will overwrite it.
    if (!NT_SUCCESS(WdfRequestRetrieveInputBuffer(request, DESCRIPTOR_REQUEST_SIZE, &input, &length)) ||
        !ReadDescriptorRequest(input, length, &descriptor))
        return STATUS_INVALID_PARAMETER;
    PVOID output = nullptr;
    SIZE_T outputLength = 0;
    // A minimum of one byte refuses a read that has nowhere to put its result. A buffer shorter
    // than the descriptor is accepted and limits how much is asked for.
    const NTSTATUS status = WdfRequestRetrieveOutputBuffer(request, 1, &output, &outputLength);
    if (!NT_SUCCESS(status))
        return status;
    return ReadDescriptor(device, descriptor, output, outputLength, information);
}

// The input of a vendor request: at least its header, or an invalid parameter.
NTSTATUS RetrieveVendorRequest(WDFREQUEST request, SIZE_T inputLength, PVOID* input, SIZE_T* length)
{
    // Checked ahead of the framework call so that a short header gives an invalid parameter
    // instead of the framework's own buffer-size error.
    if (inputLength < VENDOR_REQUEST_HEADER_SIZE)
        return STATUS_INVALID_PARAMETER;
    return WdfRequestRetrieveInputBuffer(request, VENDOR_REQUEST_HEADER_SIZE, input, length);
}

} // namespace

NTSTATUS VendorRequestIn(WDFDEVICE device, const void* header, SIZE_T inputLength, PVOID output,
                         SIZE_T outputLength, ULONG_PTR* information)
{
    // The header is decoded into a local before the transfer starts. With buffered transfers,
    // header and output may be the same memory, and the device's data would overwrite the header.
    VENDOR_REQUEST_HEADER h;
    if (!ReadVendorRequestHeader(header, inputLength, &h) || !IsAcceptedVendorFunction(h.UrbFunction) ||
        outputLength > MAX_CONTROL_DATA)
        return STATUS_INVALID_PARAMETER;
    ULONG transferred = 0;
    // Of the caller's flags just the short-transfer bit is kept. The direction comes from the
    // request code, so a header cannot turn this into an OUT transfer.
    const NTSTATUS status =
        SendVendorUrb(device, h, (h.TransferFlags & VENDOR_FLAG_SHORT_TRANSFER_OK) | USBD_TRANSFER_DIRECTION_IN, output,
                      static_cast<ULONG>(outputLength), &transferred);
    // What the device sent, not what was asked: the rest of the buffer
    // holds nothing of the device's.
    *information = transferred;
    return status;
}

NTSTATUS VendorRequestOut(WDFDEVICE device, const void* headerAndData, SIZE_T inputLength, SIZE_T outputLength,
                          ULONG_PTR* information)
{
    // The order of the tests matters: the reader refuses input shorter than the header first, so
    // the unsigned subtraction cannot wrap. Input of 24 bytes leaves 8 bytes of data after the
    // 16-byte header.
    VENDOR_REQUEST_HEADER h;
    if (!ReadVendorRequestHeader(headerAndData, inputLength, &h) || !IsAcceptedVendorFunction(h.UrbFunction) ||
        inputLength - VENDOR_REQUEST_HEADER_SIZE > MAX_CONTROL_DATA)
        return STATUS_INVALID_PARAMETER;
    const ULONG dataLength = static_cast<ULONG>(inputLength - VENDOR_REQUEST_HEADER_SIZE);
    // The request block takes a non-const pointer for both directions. Here the transfer only
    // reads from it.
    auto data = const_cast<PUCHAR>(static_cast<const UCHAR*>(headerAndData)) + VENDOR_REQUEST_HEADER_SIZE;
    ULONG transferred = 0;
    // With the direction bit left clear, the transfer goes out to the device.
    const NTSTATUS status =
        SendVendorUrb(device, h, h.TransferFlags & VENDOR_FLAG_SHORT_TRANSFER_OK, data, dataLength, &transferred);
    // The byte count goes back through the output buffer, so it can never
    // be more than that buffer holds.
    *information = NT_SUCCESS(status) ? (dataLength < outputLength ? dataLength : outputLength) : 0;
    return status;
}

// Aborts the transfers of one endpoint, with at most one abort running per device. A caller that
// finds another under way gets success at once, without waiting and without sending anything.
NTSTATUS AbortPipes(WDFDEVICE device, ULONG endpoint)
{
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    WdfSpinLockAcquire(context->SpinLock);
    if (context->AbortInProgress) {
        WdfSpinLockRelease(context->SpinLock);
        return STATUS_SUCCESS;
    }
    context->AbortInProgress = TRUE;
    // The lock covers just the test and set of the flag. It is released before the request is
    // sent, since holding a spin lock raises the IRQL and a synchronous USB call must not be made
    // there.
    WdfSpinLockRelease(context->SpinLock);

    NTSTATUS status = STATUS_SUCCESS;
    PUSBD_PIPE_INFORMATION pipe = GetPipeInfo(context, endpoint);
    // An unknown endpoint sets a status and does not return early: the flag must be cleared below,
    // or later aborts would report success and do nothing. A pipe whose PipeFlags is zero is left
    // alone, also with success.
    if (pipe == nullptr) {
        status = STATUS_INSUFFICIENT_RESOURCES;
    } else if (pipe->PipeFlags) {
        status = SendPipeUrb(device, URB_FUNCTION_ABORT_PIPE, pipe);
        pipe->PipeFlags = 0;
    }

    WdfSpinLockAcquire(context->SpinLock);
    context->AbortInProgress = FALSE;
    WdfSpinLockRelease(context->SpinLock);
    return status;
}

NTSTATUS ResetDevice(WDFDEVICE device)
{
    // No request options are given, so there is no timeout and the call lasts until the lower
    // driver completes the reset.
    return WdfIoTargetSendInternalIoctlOthersSynchronously(WdfDeviceGetIoTarget(device), nullptr,
                                                           IOCTL_INTERNAL_USB_RESET_PORT, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr);
}

// The driver keeps the system's pipe handles, not framework pipe objects,
// so the reset goes out as the reset-pipe request block.
NTSTATUS ResetPipe(WDFDEVICE device, PUSBD_PIPE_INFORMATION pipe)
{
    return SendPipeUrb(device, URB_FUNCTION_RESET_PIPE, pipe);
}

// Each case sets status and, where data goes back, information, then breaks to the single
// completion at the end. A return inside the switch would leave the request pending forever. An
// unknown code keeps the initial invalid-request status.
void dispusb_EvtIoDeviceControl(WDFQUEUE queue, WDFREQUEST request, SIZE_T outputLength, SIZE_T inputLength,
                                ULONG code)
{
    WDFDEVICE device = WdfIoQueueGetDevice(queue);
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    if (g_TraceEnabled)
        DbgPrint("dispusb: %s\n", RequestName(code));
    NTSTATUS status = STATUS_INVALID_DEVICE_REQUEST;
    ULONG_PTR information = 0;
    PVOID input = nullptr;
    PVOID output = nullptr;
    SIZE_T length = 0;

    switch (code) {
    case IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR:
        if (context->UsbConfigurationDescriptor == nullptr) {
            status = STATUS_INVALID_DEVICE_STATE;
            break;
        }
        // The caller gets the whole configuration set of wTotalLength bytes or an error, never a
        // truncated part.
        status = WdfRequestRetrieveOutputBuffer(request, context->UsbConfigurationDescriptor->wTotalLength, &output,
                                                nullptr);
        if (NT_SUCCESS(status)) {
            information = context->UsbConfigurationDescriptor->wTotalLength;
            RtlCopyMemory(output, context->UsbConfigurationDescriptor, information);
        }
        break;
    case IOCTL_BULKUSB_RESET_DEVICE:
        status = ResetDevice(device);
        break;
    case IOCTL_BULKUSB_RESET_PIPE:
    case IOCTL_ZDUSB_ABORT_PIPE_HANDLE: {
        // No buffer names the pipe; it is looked up from the file object the request came through.
        // Abort then goes by endpoint address, so it shares AbortPipes' flag and PipeFlags
        // handling with the abort of both endpoints.
        PUSBD_PIPE_INFORMATION pipe = GetFilePipe(context, WdfRequestGetFileObject(request));
        if (pipe == nullptr)
            status = STATUS_INVALID_PARAMETER;
        else if (code == IOCTL_BULKUSB_RESET_PIPE)
            status = ResetPipe(device, pipe);
        else
            status = AbortPipes(device, pipe->EndpointAddress);
        break;
    }
    case IOCTL_ZDUSB_VENDORREQUEST_IN:
        status = RetrieveVendorRequest(request, inputLength, &input, &length);
        if (NT_SUCCESS(status))
            status = WdfRequestRetrieveOutputBuffer(request, 1, &output, &outputLength);
        if (NT_SUCCESS(status))
            status = VendorRequestIn(device, input, length, output, outputLength, &information);
        break;
    case IOCTL_ZDUSB_VENDORREQUEST_OUT:
        status = RetrieveVendorRequest(request, inputLength, &input, &length);
        if (NT_SUCCESS(status))
            status = VendorRequestOut(device, input, length, outputLength, &information);
        break;
    // IOCTL_ZDUSB_READ_DESCRIPTOR has the same value, so it arrives here too and cannot have a
    // case of its own.
    case IOCTL_ZDUSB_ABORT_PIPE:
        status = AbortOrReadDescriptor(device, request, inputLength, &information);
        break;
    case IOCTL_ZDUSB_CHECK:
        status = WdfRequestRetrieveOutputBuffer(request, sizeof(ULONG), &output, nullptr);
        if (NT_SUCCESS(status)) {
            // Ready needs both conditions: hardware prepared and the device in D0. The answer is a
            // four-byte little-endian number, so ready reads 01 00 00 00.
            const UCHAR ready = context->HardwarePrepared && context->InD0 ? 1 : 0;
            auto* bytes = static_cast<PUCHAR>(output);
            bytes[0] = ready;
            bytes[1] = bytes[2] = bytes[3] = 0;
            information = sizeof(ULONG);
        }
        break;
    case IOCTL_ZDUSB_GETDESCRIPTOR:
        // The start has checked that bLength is the 18 bytes the context
        // holds; the copy is bounded by the context all the same.
        status = WdfRequestRetrieveOutputBuffer(request, sizeof(USB_DEVICE_DESCRIPTOR), &output, nullptr);
        if (NT_SUCCESS(status)) {
            information = sizeof(USB_DEVICE_DESCRIPTOR);
            RtlCopyMemory(output, &context->UsbDeviceDescriptor, information);
        }
        break;
    case IOCTL_ZDUSB_GET_STATUS_ENDPOINT: {
        ENDPOINT_STATUS_REQUEST endpoint;
        status = WdfRequestRetrieveInputBuffer(request, ENDPOINT_STATUS_REQUEST_SIZE, &input, &length);
        // The endpoint request is decoded before the output buffer is retrieved and filled, as
        // both may be the same system buffer. Each later step runs only if the earlier ones
        // succeeded, so endpoint is never used unset.
        if (NT_SUCCESS(status) && !ReadEndpointStatusRequest(input, length, &endpoint))
            status = STATUS_INVALID_PARAMETER;
        if (NT_SUCCESS(status))
            status = WdfRequestRetrieveOutputBuffer(request, ENDPOINT_STATUS_SIZE, &output, nullptr);
        if (NT_SUCCESS(status))
            status = GetEndpointStatus(device, endpoint, output, &information);
        break;
    }
    default:
        break;
    }
    // A failed request reports zero bytes, even if a case had already set information.
    WdfRequestCompleteWithInformation(request, status, NT_SUCCESS(status) ? information : 0);
}
