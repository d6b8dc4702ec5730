// Hardware start and stop: descriptors, configuration and the pipe table.
#include "driver/dispusb.h"

namespace {

// Reads the endpoint descriptors that belong to an interface into its
// pipe records. The device's bytes are untrusted: the walk stays inside
// wTotalLength, passes over descriptors of other kinds, and stops at the
// next interface. A descriptor shorter than 2 bytes or running past the
// end, or fewer endpoints than the interface announces, is a broken
// configuration.
NTSTATUS ReadEndpoints(DEVICE_CONTEXT* context, PUSB_CONFIGURATION_DESCRIPTOR configuration,
                       PUSB_INTERFACE_DESCRIPTOR interfaceDescriptor, PUSBD_INTERFACE_INFORMATION info)
{
    // The end pointer comes from the descriptor's own length field, so the buffer must really hold
    // that many bytes. ConfigureDevice has compared the received count with wTotalLength before it
    // lets the walk start.
    const PUCHAR end = reinterpret_cast<PUCHAR>(configuration) + configuration->wTotalLength;
    PUCHAR p = reinterpret_cast<PUCHAR>(interfaceDescriptor) + interfaceDescriptor->bLength;
    // NumberOfPipes already holds the announced endpoint count here. The outer loop fills one pipe
    // record per pass, and the inner loop moves p to the next endpoint descriptor.
    for (ULONG e = 0; e < info->NumberOfPipes; ++e) {
        for (;;) {
            // The order of the tests matters: p[0] and p[1] may be read once two bytes are known
            // to remain. A length of 0 would keep the walk on the same spot forever. With 6 bytes
            // left, a 7-byte endpoint descriptor fails the third test.
            if (end - p < 2 || p[0] < 2 || p[0] > end - p || p[1] == USB_INTERFACE_DESCRIPTOR_TYPE)
                return STATUS_DEVICE_CONFIGURATION_ERROR;
            if (p[1] == USB_ENDPOINT_DESCRIPTOR_TYPE)
                break;
            p += p[0];
        }
        // The reads below go up to p[6], so a descriptor that is long enough to step over but
        // shorter than 7 bytes must be refused first.
        if (p[0] < sizeof(USB_ENDPOINT_DESCRIPTOR))
            return STATUS_DEVICE_CONFIGURATION_ERROR;
        const UCHAR address = p[2];
        const UCHAR attributes = p[3];
        USBD_PIPE_INFORMATION& pipe = info->Pipes[e];
        // The packet size is little-endian and may sit at an odd address, so it is built from
        // bytes: 0x00 then 0x02 gives 0x0200, or 512.
        pipe.MaximumPacketSize = static_cast<USHORT>(p[4] | (p[5] << 8));
        pipe.EndpointAddress = address;
        pipe.Interval = p[6];
        switch (attributes & USB_ENDPOINT_TYPE_MASK) {
        case USB_ENDPOINT_TYPE_CONTROL:
            pipe.PipeType = UsbdPipeTypeControl;
            break;
        case USB_ENDPOINT_TYPE_BULK:
            pipe.PipeType = UsbdPipeTypeBulk;
            break;
        case USB_ENDPOINT_TYPE_INTERRUPT:
            pipe.PipeType = UsbdPipeTypeInterrupt;
            break;
        default:
            break;
        }
        pipe.PipeFlags = 0;
        pipe.MaximumTransferSize = MAX_TRANSFER_SIZE;
        if ((attributes & USB_ENDPOINT_TYPE_MASK) == USB_ENDPOINT_TYPE_BULK) {
            // The top bit of the address is the direction: 0x81 is an IN endpoint, 0x02 an OUT
            // one. When several bulk endpoints share a direction, the last one read stays in the
            // context, across interfaces too.
            if (address & USB_ENDPOINT_DIRECTION_IN)
                context->BulkInEndpoint = address;
            else
                context->BulkOutEndpoint = address;
        }
        p += p[0];
    }
    return STATUS_SUCCESS;
}

// Releases the copies, their array and the table that points into them. It also copes with a
// half-filled array, which is how KeepInterfaces uses it after a failed allocation.
void FreeInterfaceCopies(DEVICE_CONTEXT* context)
{
    if (context->InterfaceCopies != nullptr) {
        // The walk ends at the first NULL slot. That works because the array is allocated
        // zero-filled with one slot more than there are interfaces.
        for (PUSBD_INTERFACE_INFORMATION* copy = context->InterfaceCopies; *copy != nullptr; ++copy) {
            ExFreePoolWithTag(*copy, POOL_TAG);
            *copy = nullptr;
        }
        ExFreePoolWithTag(context->InterfaceCopies, POOL_TAG);
        context->InterfaceCopies = nullptr;
    }
    // The entries point into the blocks just freed, so they are cleared even when there was no
    // array; GetPipeInfo then finds nothing instead of stale memory.
    for (auto& entry : context->PipeTable)
        entry = nullptr;
}

// Keeps a copy of each selected interface record and enters its pipes in
// the table (six at most).
NTSTATUS KeepInterfaces(DEVICE_CONTEXT* context, PUSBD_INTERFACE_LIST_ENTRY list, ULONG interfaces)
{
    // One extra slot keeps the NULL terminator: two interfaces take three slots, and the zero fill
    // has already set the last one.
    context->InterfaceCopies = static_cast<PUSBD_INTERFACE_INFORMATION*>(
        AllocatePool(sizeof(PUSBD_INTERFACE_INFORMATION) * (interfaces + 1), POOL_TAG));
    if (context->InterfaceCopies == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    int next = 0;
    for (ULONG i = 0; i < interfaces && list[i].Interface != nullptr; ++i) {
        const PUSBD_INTERFACE_INFORMATION selected = list[i].Interface;
        // The record is of variable size, as its pipes follow it in the same block. Its Length
        // field covers them, where sizeof would not.
        auto copy = static_cast<PUSBD_INTERFACE_INFORMATION>(AllocatePool(selected->Length, POOL_TAG));
        if (copy == nullptr) {
            FreeInterfaceCopies(context);
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        RtlCopyMemory(copy, selected, selected->Length);
        context->InterfaceCopies[i] = copy;
        for (ULONG p = 0; p < copy->NumberOfPipes; ++p) {
            copy->Pipes[p].MaximumTransferSize = MAX_TRANSFER_SIZE;
            // The table index runs on across interfaces. With two interfaces of four pipes, the
            // first fills entries 0 to 3 and the second 4 and 5; its last two pipes stay in the
            // copy but cannot be found through the table.
            if (next < MAX_PIPES)
                context->PipeTable[next++] = &copy->Pipes[p];
        }
    }
    return STATUS_SUCCESS;
}

} // namespace

// A USB status shares no code space with NTSTATUS: passed through,
// USBD_STATUS_DEV_NOT_RESPONDING (0xC0000005) would read as an access
// violation. Each failure becomes the status the framework gives for it.
NTSTATUS UrbFailureStatus(USBD_STATUS status)
{
    switch (status) {
    case USBD_STATUS_DEVICE_GONE:
        return STATUS_NO_SUCH_DEVICE;
    case USBD_STATUS_CANCELED:
        return STATUS_CANCELLED;
    case USBD_STATUS_INSUFFICIENT_RESOURCES:
        return STATUS_INSUFFICIENT_RESOURCES;
    // These three mean that the request block itself was wrong, not the device, so they share one
    // status.
    case USBD_STATUS_INVALID_PARAMETER:
    case USBD_STATUS_INVALID_PIPE_HANDLE:
    case USBD_STATUS_INVALID_URB_FUNCTION:
        return STATUS_INVALID_PARAMETER;
    case USBD_STATUS_TIMEOUT:
        return STATUS_IO_TIMEOUT;
    case USBD_STATUS_STALL_PID:
    case USBD_STATUS_DEV_NOT_RESPONDING:
    case USBD_STATUS_BUFFER_OVERRUN:
        return STATUS_DEVICE_DATA_ERROR;
    default:
        return STATUS_UNSUCCESSFUL;
    }
}

// Sends one request block down the stack and waits for it. The return value tells how the request
// went; the bus's own verdict stays in the block's header, where SelectInterface reads it. The
// caller keeps ownership of the block and must have set its header length.
NTSTATUS CallUSBD(WDFDEVICE device, PURB urb)
{
    if (urb == nullptr)
        return STATUS_INVALID_PARAMETER;
    WDF_MEMORY_DESCRIPTOR descriptor;
    WDF_MEMORY_DESCRIPTOR_INIT_BUFFER(&descriptor, urb, urb->UrbHeader.Length);
    WDF_REQUEST_SEND_OPTIONS options;
    WDF_REQUEST_SEND_OPTIONS_INIT(&options, 0);
    // A relative timeout is negative and in units of 100 ns, so 5 seconds becomes -50,000,000.
    // Without it, a device that never answers would block the calling thread for good.
    WDF_REQUEST_SEND_OPTIONS_SET_TIMEOUT(&options, WDF_REL_TIMEOUT_IN_SEC(CONTROL_TIMEOUT_SECONDS));
    // The first descriptor becomes the request's first argument, which is where the USB stack
    // expects the block for this control code.
    return WdfIoTargetSendInternalIoctlOthersSynchronously(WdfDeviceGetIoTarget(device), nullptr,
                                                           IOCTL_INTERNAL_USB_SUBMIT_URB, &descriptor, nullptr,
                                                           nullptr, &options, nullptr);
}

// Compares the full address with its direction bit, so 0x81 and 0x01 are different pipes. The
// result points into the interface copies and is valid until FreeInterfaceCopies runs.
PUSBD_PIPE_INFORMATION GetPipeInfo(DEVICE_CONTEXT* context, ULONG endpoint)
{
    for (PUSBD_PIPE_INFORMATION pipe : context->PipeTable)
        if (pipe != nullptr && pipe->EndpointAddress == endpoint)
            return pipe;
    return nullptr;
}

NTSTATUS StartDevice(WDFDEVICE device, DEVICE_CONTEXT* context)
{
    NTSTATUS status;
    // StopDevice leaves the target in place, so a restart reuses it rather than creating a second
    // one.
    if (context->UsbDevice == nullptr) {
        status = WdfUsbTargetDeviceCreate(device, WDF_NO_OBJECT_ATTRIBUTES, &context->UsbDevice);
        if (!NT_SUCCESS(status))
            return status;
    }
    auto urb = static_cast<PURB>(AllocatePool(sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_), POOL_TAG));
    auto descriptor = static_cast<PUSB_DEVICE_DESCRIPTOR>(AllocatePool(sizeof(USB_DEVICE_DESCRIPTOR), POOL_TAG));
    // One allocation may have succeeded where the other failed, so this path does not return; the
    // separate checks below free whichever block exists.
    if (urb == nullptr || descriptor == nullptr) {
        status = STATUS_INSUFFICIENT_RESOURCES;
    } else {
        BuildGetDescriptorUrb(urb, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, descriptor, sizeof(USB_DEVICE_DESCRIPTOR));
        status = CallUSBD(device, urb);
        // The descriptor request hands these bytes to any caller: they must
        // be a whole device descriptor, and nothing else.
        if (NT_SUCCESS(status) &&
            (urb->UrbControlDescriptorRequest.TransferBufferLength != sizeof(USB_DEVICE_DESCRIPTOR) ||
             descriptor->bLength != sizeof(USB_DEVICE_DESCRIPTOR) ||
             descriptor->bDescriptorType != USB_DEVICE_DESCRIPTOR_TYPE))
            status = STATUS_DEVICE_DATA_ERROR;
        // The context is written after the checks have passed, so a failed read leaves its
        // previous contents untouched.
        if (NT_SUCCESS(status))
            RtlCopyMemory(&context->UsbDeviceDescriptor, descriptor, sizeof(USB_DEVICE_DESCRIPTOR));
    }
    if (urb != nullptr)
        ExFreePoolWithTag(urb, POOL_TAG);
    if (descriptor != nullptr)
        ExFreePoolWithTag(descriptor, POOL_TAG);
    return NT_SUCCESS(status) ? ConfigureDevice(device) : status;
}

// Reads the configuration descriptor: its first 9 bytes tell the whole
// length, which a second request then reads. A device whose descriptor is
// still longer in that second answer is broken, not asked again.
NTSTATUS ConfigureDevice(WDFDEVICE device)
{
    constexpr int MAX_REQUESTS = 2;
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    auto urb = static_cast<PURB>(AllocatePool(sizeof(URB_CONTROL_DESCRIPTOR_REQUEST_), POOL_TAG));
    if (urb == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Suppose the whole configuration has 32 bytes. The first pass asks for 9 and reads
    // wTotalLength = 32, the second asks for 32 and the loop ends. A configuration of exactly 9
    // bytes needs one pass.
    ULONG size = sizeof(USB_CONFIGURATION_DESCRIPTOR);
    NTSTATUS status = STATUS_SUCCESS;
    for (int request = 1;; ++request) {
        auto buffer = static_cast<PUSB_CONFIGURATION_DESCRIPTOR>(AllocatePool(size, POOL_TAG));
        if (buffer == nullptr) {
            status = STATUS_INSUFFICIENT_RESOURCES;
            break;
        }
        context->UsbConfigurationDescriptor = buffer;
        BuildGetDescriptorUrb(urb, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, buffer, size);
        status = CallUSBD(device, urb);
        const ULONG received = urb->UrbControlDescriptorRequest.TransferBufferLength;
        // An empty or cut answer leaves nothing a selection could use.
        if (NT_SUCCESS(status) && (received < sizeof(USB_CONFIGURATION_DESCRIPTOR) ||
                                   (size >= buffer->wTotalLength && received < buffer->wTotalLength)))
            status = STATUS_DEVICE_DATA_ERROR;
        // A total below 9 would count as fully received and end the loop, though it does not even
        // cover the header.
        if (NT_SUCCESS(status) && buffer->wTotalLength < sizeof(USB_CONFIGURATION_DESCRIPTOR))
            status = STATUS_DEVICE_CONFIGURATION_ERROR;
        if (NT_SUCCESS(status) && size < buffer->wTotalLength && request == MAX_REQUESTS)
            status = STATUS_DEVICE_DATA_ERROR;
        if (!NT_SUCCESS(status)) {
            ExFreePoolWithTag(buffer, POOL_TAG);
            context->UsbConfigurationDescriptor = nullptr;
            break;
        }
        if (size >= buffer->wTotalLength)
            break;
        // The length must be taken from the buffer before the buffer is freed. The next pass
        // allocates a new block of that size and reads the descriptor again from its start.
        size = buffer->wTotalLength;
        ExFreePoolWithTag(buffer, POOL_TAG);
        context->UsbConfigurationDescriptor = nullptr;
    }
    ExFreePoolWithTag(urb, POOL_TAG);
    if (!NT_SUCCESS(status))
        return status;
    // On success the context keeps the descriptor until StopDevice frees it; on failure it is
    // freed here, so a failed start leaves no pointer behind.
    status = SelectInterface(device, context->UsbConfigurationDescriptor);
    if (!NT_SUCCESS(status)) {
        ExFreePoolWithTag(context->UsbConfigurationDescriptor, POOL_TAG);
        context->UsbConfigurationDescriptor = nullptr;
    }
    return status;
}

NTSTATUS SelectInterface(WDFDEVICE device, PUSB_CONFIGURATION_DESCRIPTOR configuration)
{
    if (configuration == nullptr)
        return STATUS_INVALID_PARAMETER;
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    const ULONG interfaces = configuration->bNumInterfaces;
    // Short-lived and only touched here, at passive level.
    auto list = static_cast<PUSBD_INTERFACE_LIST_ENTRY>(
        AllocatePagedPool(sizeof(USBD_INTERFACE_LIST_ENTRY) * (interfaces + 1), POOL_TAG));
    if (list == nullptr)
        return STATUS_INSUFFICIENT_RESOURCES;
    // -1 matches anything, so this finds the first interface whatever its number. The loop counts
    // up from there: if the first is number 1 and two are announced, it looks for 1 and 2, each
    // with alternate setting 0.
    PUSB_INTERFACE_DESCRIPTOR first =
        USBD_ParseConfigurationDescriptorEx(configuration, configuration, -1, -1, -1, -1, -1);
    ULONG found = 0;
    for (ULONG j = 0; first != nullptr && j < interfaces; ++j) {
        PUSB_INTERFACE_DESCRIPTOR descriptor = USBD_ParseConfigurationDescriptorEx(
            configuration, configuration, first->bInterfaceNumber + static_cast<LONG>(j), 0, -1, -1, -1);
        if (descriptor != nullptr)
            list[found++].InterfaceDescriptor = descriptor;
    }
    // The library finds the end of the list by this NULL entry, for which the allocation has one
    // element to spare.
    list[found].InterfaceDescriptor = nullptr;

    // Builds the select request and points each list entry's Interface at a record inside it.
    // Those records therefore live only as long as the request.
    PURB request = USBD_CreateConfigurationRequestEx(configuration, list);
    if (request == nullptr) {
        ExFreePoolWithTag(list, POOL_TAG);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    NTSTATUS status = STATUS_SUCCESS;
    // Cleared once before the loop, so endpoints from an earlier configuration do not survive when
    // the new one has none in that direction.
    context->BulkInEndpoint = 0;
    context->BulkOutEndpoint = 0;
    for (ULONG i = 0; i < found && NT_SUCCESS(status); ++i) {
        PUSB_INTERFACE_DESCRIPTOR descriptor = list[i].InterfaceDescriptor;
        PUSBD_INTERFACE_INFORMATION info = list[i].Interface;
        info->InterfaceNumber = descriptor->bInterfaceNumber;
        info->AlternateSetting = descriptor->bAlternateSetting;
        info->Class = descriptor->bInterfaceClass;
        info->SubClass = descriptor->bInterfaceSubClass;
        info->Protocol = descriptor->bInterfaceProtocol;
        status = ReadEndpoints(context, configuration, descriptor, info);
    }
    // Nothing goes to the device until the endpoints of the listed interfaces have been read
    // without error.
    if (NT_SUCCESS(status))
        status = CallUSBD(device, request);
    // The bus may accept the request and still refuse the configuration.
    if (NT_SUCCESS(status) && !USBD_SUCCESS(request->UrbHeader.Status))
        status = UrbFailureStatus(request->UrbHeader.Status);
    if (NT_SUCCESS(status)) {
        context->ConfigurationHandle = request->UrbSelectConfiguration.ConfigurationHandle;
        // The copies must be made after the bus has filled in the pipe handles and before the
        // request that holds the records is freed below.
        status = KeepInterfaces(context, list, found);
    }
    // The library allocated this block under its own tag, so it is freed without POOL_TAG, unlike
    // the list.
    ExFreePool(request);
    ExFreePoolWithTag(list, POOL_TAG);
    return status;
}

// Frees what ConfigureDevice and SelectInterface left in the context. Each pointer is cleared
// after its free, so a second call, or a call after a failed start, finds nothing to release.
NTSTATUS StopDevice(WDFDEVICE device)
{
    DEVICE_CONTEXT* context = GetDeviceContext(device);
    if (context->UsbConfigurationDescriptor != nullptr) {
        ExFreePoolWithTag(context->UsbConfigurationDescriptor, POOL_TAG);
        context->UsbConfigurationDescriptor = nullptr;
    }
    FreeInterfaceCopies(context);
    return STATUS_SUCCESS;
}
