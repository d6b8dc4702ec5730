// Driver, device, queue, spin lock, interface and file-object calls, and the
// paths by which requests from above reach the driver.
#include "platform/driverfw/irql.h"
#include "platform/driverfw/objects.h"

using namespace driverfw;

NTSTATUS WdfDriverCreate(PDRIVER_OBJECT, PCUNICODE_STRING, PWDF_OBJECT_ATTRIBUTES attributes,
                         PWDF_DRIVER_CONFIG config, WDFDRIVER* driver)
{
    Framework& fw = FrameworkOf();
    if (config == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("driver"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<Driver>();
    object->config = *config;
    object->Attach(attributes, nullptr);
    if (driver != nullptr)
        *driver = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

void WdfDeviceInitSetCharacteristics(PWDFDEVICE_INIT deviceInit, ULONG characteristics, BOOLEAN orInValues)
{
    deviceInit->characteristics = orInValues ? (deviceInit->characteristics | characteristics) : characteristics;
}

void WdfDeviceInitSetPnpPowerEventCallbacks(PWDFDEVICE_INIT deviceInit, PWDF_PNPPOWER_EVENT_CALLBACKS callbacks)
{
    deviceInit->pnp = *callbacks;
}

void WdfDeviceInitSetFileObjectConfig(PWDFDEVICE_INIT deviceInit, PWDF_FILEOBJECT_CONFIG config,
                                      PWDF_OBJECT_ATTRIBUTES fileObjectAttributes)
{
    deviceInit->file = *config;
    deviceInit->fileContext = fileObjectAttributes != nullptr ? fileObjectAttributes->ContextTypeInfo : nullptr;
}

void WdfDeviceInitSetRequestAttributes(PWDFDEVICE_INIT deviceInit, PWDF_OBJECT_ATTRIBUTES requestAttributes)
{
    deviceInit->requestContext = requestAttributes != nullptr ? requestAttributes->ContextTypeInfo : nullptr;
}

NTSTATUS WdfDeviceCreate(PWDFDEVICE_INIT* deviceInit, PWDF_OBJECT_ATTRIBUTES attributes, WDFDEVICE* device)
{
    Framework& fw = FrameworkOf();
    if (deviceInit == nullptr || *deviceInit == nullptr || device == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("device"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<Device>();
    object->init = **deviceInit;
    WDF_DEVICE_PNP_CAPABILITIES_INIT(&object->caps);
    object->ioTarget = std::make_unique<IoTarget>(object.get());
    object->Attach(attributes, fw.DriverObject());
    fw.CountLive("device", 1);
    *device = object.get();
    fw.DeviceCreated(object.get());
    fw.Adopt(std::move(object));
    // The framework owns the init block from here on.
    *deviceInit = nullptr;
    return STATUS_SUCCESS;
}

void WdfDeviceSetPnpCapabilities(WDFDEVICE device, PWDF_DEVICE_PNP_CAPABILITIES caps) { device->caps = *caps; }

NTSTATUS WdfDeviceCreateDeviceInterface(WDFDEVICE device, const GUID* interfaceClass, PCUNICODE_STRING)
{
    if (device == nullptr || interfaceClass == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!FrameworkOf().ConsumeAllocation("interface"))
        return STATUS_INSUFFICIENT_RESOURCES;
    device->interfaces.push_back(*interfaceClass);
    return STATUS_SUCCESS;
}

WDFIOTARGET WdfDeviceGetIoTarget(WDFDEVICE device) { return device->ioTarget.get(); }

NTSTATUS WdfSpinLockCreate(PWDF_OBJECT_ATTRIBUTES attributes, WDFSPINLOCK* lock)
{
    Framework& fw = FrameworkOf();
    if (!fw.ConsumeAllocation("spinlock"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<SpinLock>(fw.NextSerial());
    object->Attach(attributes, fw.DriverObject());
    *lock = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

// A spin lock raises to dispatch level while held: what runs under it may
// not wait, send synchronously or touch paged pool.
void WdfSpinLockAcquire(WDFSPINLOCK lock)
{
    if (lock->owner.load() == std::this_thread::get_id()) {
        FrameworkOf().ReportMisdeed(lock->Name() + " acquired again by the thread that holds it");
        return;
    }
    const KIRQL previous = CurrentIrql();
    lock->mutex.lock();
    lock->owner = std::this_thread::get_id();
    lock->savedIrql = previous;
    SetIrql(DISPATCH_LEVEL);
}

void WdfSpinLockRelease(WDFSPINLOCK lock)
{
    if (lock->owner.load() != std::this_thread::get_id()) {
        FrameworkOf().ReportMisdeed(lock->Name() + " released by a thread that does not hold it");
        return;
    }
    const KIRQL previous = lock->savedIrql;
    lock->owner = std::thread::id();
    lock->mutex.unlock();
    SetIrql(previous);
}

NTSTATUS WdfIoQueueCreate(WDFDEVICE device, PWDF_IO_QUEUE_CONFIG config, PWDF_OBJECT_ATTRIBUTES attributes,
                          WDFQUEUE* queue)
{
    Framework& fw = FrameworkOf();
    if (device == nullptr || config == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("queue"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<Queue>(device, *config);
    object->Attach(attributes, device);
    if (config->DefaultQueue)
        device->defaultQueue = object.get();
    if (queue != nullptr)
        *queue = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

WDFDEVICE WdfIoQueueGetDevice(WDFQUEUE queue) { return queue->device; }

NTSTATUS WdfUsbTargetDeviceCreate(WDFDEVICE device, PWDF_OBJECT_ATTRIBUTES attributes, WDFUSBDEVICE* usbDevice)
{
    Framework& fw = FrameworkOf();
    if (device == nullptr || usbDevice == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("usbdevice"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<UsbTargetDevice>();
    object->Attach(attributes, device);
    device->usbDevice = object.get();
    *usbDevice = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

PUNICODE_STRING WdfFileObjectGetFileName(WDFFILEOBJECT fileObject)
{
    return fileObject->hasName ? &fileObject->unicodeName : nullptr;
}

WDFDEVICE WdfFileObjectGetDevice(WDFFILEOBJECT fileObject) { return fileObject->device; }

namespace driverfw {

void DispatchCreate(Device* device, Request* request, FileObject* file)
{
    Framework& fw = FrameworkOf();
    file->device = device;
    request->device = device;
    request->file = file;
    if (device->init.fileContext != nullptr) {
        WDF_OBJECT_ATTRIBUTES attributes;
        WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
        attributes.ContextTypeInfo = device->init.fileContext;
        file->Attach(&attributes, device);
    } else {
        file->Attach(nullptr, device);
    }
    fw.Adopt(std::unique_ptr<Object>(file));
    if (device->init.file.EvtDeviceFileCreate == nullptr) {
        CompleteFromAbove(request, STATUS_SUCCESS, 0);
        return;
    }
    IrqlScope passive(PASSIVE_LEVEL);
    device->init.file.EvtDeviceFileCreate(device, request, file);
}

void DispatchCleanup(FileObject* file)
{
    Framework& fw = FrameworkOf();
    Device* device = file->device;
    // The framework cancels what its own queue still holds for the file;
    // requests the driver owns are the driver's to end.
    Queue* queue = device->defaultQueue;
    std::vector<Request*> held;
    if (queue != nullptr) {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        for (Request* request : queue->held)
            if (request->file == file)
                held.push_back(request);
    }
    for (Request* request : held)
        CancelFromAbove(request);
    if (file->createSucceeded && device->init.file.EvtFileCleanup != nullptr) {
        IrqlScope passive(PASSIVE_LEVEL);
        device->init.file.EvtFileCleanup(file);
    }
}

// Runs once every request of the file is done, removed device or not: the
// device object outlives its removal until its last handle is closed.
void DispatchClose(FileObject* file)
{
    Framework& fw = FrameworkOf();
    Device* device = file->device;
    if (file->createSucceeded && device->init.file.EvtFileClose != nullptr) {
        IrqlScope passive(PASSIVE_LEVEL);
        device->init.file.EvtFileClose(file);
    }
    file->DeleteTree();
    fw.FileClosed(device);
}

void DispatchToQueue(Device* device, Request* request)
{
    Framework& fw = FrameworkOf();
    request->device = device;
    Queue* queue = device->defaultQueue;
    if (!fw.Present(device)) {
        CompleteFromAbove(request, STATUS_DELETE_PENDING, 0);
        return;
    }
    if (queue == nullptr) {
        CompleteFromAbove(request, STATUS_INVALID_DEVICE_REQUEST, 0);
        return;
    }
    request->queue = queue;
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (queue->PowerManaged() && fw.Holding(device)) {
            queue->held.push_back(request);
            return;
        }
    }
    const bool zeroLength = (request->type == WdfRequestTypeRead && request->outputLength == 0) ||
                            (request->type == WdfRequestTypeWrite && request->inputLength == 0);
    if (zeroLength && !queue->config.AllowZeroLengthRequests) {
        CompleteFromAbove(request, STATUS_SUCCESS, 0);
        return;
    }
    if (device->init.requestContext != nullptr)
        request->GiveContext(device->init.requestContext);
    fw.TrackInFlight(request, true);
    IrqlScope passive(PASSIVE_LEVEL);
    const auto& c = queue->config;
    switch (request->type) {
    case WdfRequestTypeRead:
        if (c.EvtIoRead) {
            c.EvtIoRead(queue, request, request->outputLength);
            return;
        }
        break;
    case WdfRequestTypeWrite:
        if (c.EvtIoWrite) {
            c.EvtIoWrite(queue, request, request->inputLength);
            return;
        }
        break;
    case WdfRequestTypeDeviceControl:
        if (c.EvtIoDeviceControl) {
            c.EvtIoDeviceControl(queue, request, request->outputLength, request->inputLength, request->ioctlCode);
            return;
        }
        break;
    default:
        break;
    }
    CompleteFromAbove(request, STATUS_INVALID_DEVICE_REQUEST, 0);
}

} // namespace driverfw
