// Driver, device, queue, spin lock, interface and file-object calls, and the
// paths by which requests from above reach the driver.
#include "platform/driverfw/irql.h"
#include "platform/driverfw/objects.h"

using namespace driverfw;

// The create calls in this file share one pattern: check the arguments, let ConsumeAllocation
// decide whether the allocation succeeds, build the object, attach it to its parent, then hand
// ownership to the framework.
NTSTATUS WdfDriverCreate(PDRIVER_OBJECT, PCUNICODE_STRING, PWDF_OBJECT_ATTRIBUTES attributes,
                         PWDF_DRIVER_CONFIG config, WDFDRIVER* driver)
{
    CFramework& fw = FrameworkOf();
    if (config == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("driver"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<CDriver>();
    object->m_config = *config;
    // The driver has no parent; devices and spin locks created later are attached with the driver
    // object as the one passed here.
    object->Attach(attributes, nullptr);
    if (driver != nullptr)
        *driver = object.get();
    // The raw handle is taken before this line, because the unique_ptr is empty after the move.
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

void WdfDeviceInitSetCharacteristics(PWDFDEVICE_INIT deviceInit, ULONG characteristics, BOOLEAN orInValues)
{
    // With 0x100 already set, adding 0x80 gives 0x180, while replacing gives 0x80.
    deviceInit->m_characteristics = orInValues ? (deviceInit->m_characteristics | characteristics) : characteristics;
}

void WdfDeviceInitSetPnpPowerEventCallbacks(PWDFDEVICE_INIT deviceInit, PWDF_PNPPOWER_EVENT_CALLBACKS callbacks)
{
    deviceInit->m_pnp = *callbacks;
}

void WdfDeviceInitSetFileObjectConfig(PWDFDEVICE_INIT deviceInit, PWDF_FILEOBJECT_CONFIG config,
                                      PWDF_OBJECT_ATTRIBUTES fileObjectAttributes)
{
    deviceInit->m_file = *config;
    // Keeps the pointer to the type information, not a copy, so that information must outlive the
    // device. WDF_DECLARE_CONTEXT_TYPE_WITH_NAME gives it static lifetime.
    deviceInit->m_fileContext = fileObjectAttributes != nullptr ? fileObjectAttributes->ContextTypeInfo : nullptr;
}

void WdfDeviceInitSetRequestAttributes(PWDFDEVICE_INIT deviceInit, PWDF_OBJECT_ATTRIBUTES requestAttributes)
{
    deviceInit->m_requestContext = requestAttributes != nullptr ? requestAttributes->ContextTypeInfo : nullptr;
}

NTSTATUS WdfDeviceCreate(PWDFDEVICE_INIT* deviceInit, PWDF_OBJECT_ATTRIBUTES attributes, WDFDEVICE* device)
{
    CFramework& fw = FrameworkOf();
    if (deviceInit == nullptr || *deviceInit == nullptr || device == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("device"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<CDevice>();
    // The device keeps its own copy of the settings. The dispatch functions below read the
    // callbacks and context types from it.
    object->m_init = **deviceInit;
    // Gives the capabilities defined defaults in case the driver does not call
    // WdfDeviceSetPnpCapabilities.
    WDF_DEVICE_PNP_CAPABILITIES_INIT(&object->m_caps);
    // Made after the device because the target is constructed with a pointer to it.
    object->m_ioTarget = std::make_unique<CIoTarget>(object.get());
    object->Attach(attributes, fw.DriverObject());
    fw.CountLive("device", 1);
    *device = object.get();
    fw.DeviceCreated(object.get());
    fw.Adopt(std::move(object));
    // The framework owns the init block from here on.
    *deviceInit = nullptr;
    return STATUS_SUCCESS;
}

void WdfDeviceSetPnpCapabilities(WDFDEVICE device, PWDF_DEVICE_PNP_CAPABILITIES caps) { device->m_caps = *caps; }

NTSTATUS WdfDeviceCreateDeviceInterface(WDFDEVICE device, const GUID* interfaceClass, PCUNICODE_STRING)
{
    if (device == nullptr || interfaceClass == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!FrameworkOf().ConsumeAllocation("interface"))
        return STATUS_INSUFFICIENT_RESOURCES;
    // Classes are appended in call order, and a class given twice is listed twice.
    device->m_interfaces.push_back(*interfaceClass);
    return STATUS_SUCCESS;
}

WDFIOTARGET WdfDeviceGetIoTarget(WDFDEVICE device) { return device->m_ioTarget.get(); }

NTSTATUS WdfSpinLockCreate(PWDF_OBJECT_ATTRIBUTES attributes, WDFSPINLOCK* lock)
{
    CFramework& fw = FrameworkOf();
    if (!fw.ConsumeAllocation("spinlock"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<CSpinLock>(fw.NextSerial());
    object->Attach(attributes, fw.DriverObject());
    *lock = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

// A spin lock raises to dispatch level while held: what runs under it may
// not wait, send synchronously or touch paged pool.
void WdfSpinLockAcquire(WDFSPINLOCK lock)
{
    // Checked before locking, since a thread that waits for a lock it already holds would never
    // get it. The misdeed is reported and the call returns with the lock still held once.
    if (lock->m_owner.load() == std::this_thread::get_id()) {
        FrameworkOf().ReportMisdeed(lock->Name() + " acquired again by the thread that holds it");
        return;
    }
    // Kept in a local until the mutex is held, because m_savedIrql belongs to the current holder.
    // Writing it earlier would destroy the level that holder has to restore.
    const KIRQL previous = CurrentIrql();
    lock->m_mutex.lock();
    lock->m_owner = std::this_thread::get_id();
    lock->m_savedIrql = previous;
    SetIrql(DISPATCH_LEVEL);
}

void WdfSpinLockRelease(WDFSPINLOCK lock)
{
    if (lock->m_owner.load() != std::this_thread::get_id()) {
        FrameworkOf().ReportMisdeed(lock->Name() + " released by a thread that does not hold it");
        return;
    }
    // Read before unlocking, since the next owner overwrites it. With nested locks the inner one
    // has saved DISPATCH_LEVEL, so releasing it first keeps the thread at dispatch until the outer
    // one is released. Release nested locks in reverse order.
    const KIRQL previous = lock->m_savedIrql;
    // Cleared while the mutex is still held; done later, it could erase the id of the thread that
    // acquires the lock next.
    lock->m_owner = std::thread::id();
    lock->m_mutex.unlock();
    SetIrql(previous);
}

NTSTATUS WdfIoQueueCreate(WDFDEVICE device, PWDF_IO_QUEUE_CONFIG config, PWDF_OBJECT_ATTRIBUTES attributes,
                          WDFQUEUE* queue)
{
    CFramework& fw = FrameworkOf();
    if (device == nullptr || config == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("queue"))
        return STATUS_INSUFFICIENT_RESOURCES;
    // The configuration is copied, and DispatchToQueue reads the callbacks from that copy.
    auto object = std::make_unique<CQueue>(device, *config);
    object->Attach(attributes, device);
    // The device keeps a plain pointer; the queue itself is owned through the Adopt call below.
    if (config->DefaultQueue)
        device->m_defaultQueue = object.get();
    if (queue != nullptr)
        *queue = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

WDFDEVICE WdfIoQueueGetDevice(WDFQUEUE queue) { return queue->m_device; }

NTSTATUS WdfUsbTargetDeviceCreate(WDFDEVICE device, PWDF_OBJECT_ATTRIBUTES attributes, WDFUSBDEVICE* usbDevice)
{
    CFramework& fw = FrameworkOf();
    if (device == nullptr || usbDevice == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("usbdevice"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<CUsbTargetDevice>();
    object->Attach(attributes, device);
    // Remembered on the device as a borrowed pointer, like the default queue.
    device->m_usbDevice = object.get();
    *usbDevice = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

PUNICODE_STRING WdfFileObjectGetFileName(WDFFILEOBJECT fileObject)
{
    // The string returned lives inside the file object, so it must not be used after the file is
    // closed.
    return fileObject->m_hasName ? &fileObject->m_unicodeName : nullptr;
}

WDFDEVICE WdfFileObjectGetDevice(WDFFILEOBJECT fileObject) { return fileObject->m_device; }

namespace driverfw {

// Passes an open to the driver. It takes ownership of file, which must therefore be allocated with
// new and not be owned elsewhere.
void DispatchCreate(CDevice* device, CRequest* request, CFileObject* file)
{
    CFramework& fw = FrameworkOf();
    file->m_device = device;
    request->m_device = device;
    request->m_file = file;
    // The file is attached to the device on either path; the only difference is whether it gets a
    // context of the type the driver registered.
    if (device->m_init.m_fileContext != nullptr) {
        WDF_OBJECT_ATTRIBUTES attributes;
        WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
        attributes.ContextTypeInfo = device->m_init.m_fileContext;
        file->Attach(&attributes, device);
    } else {
        file->Attach(nullptr, device);
    }
    // From here the framework owns the file, so it stays alive if the callback leaves the open
    // pending.
    fw.Adopt(std::unique_ptr<CObject>(file));
    // A driver that registered no create callback accepts every open.
    if (device->m_init.m_file.EvtDeviceFileCreate == nullptr) {
        CompleteFromAbove(request, STATUS_SUCCESS, 0);
        return;
    }
    CIrqlScope passive(PASSIVE_LEVEL);
    device->m_init.m_file.EvtDeviceFileCreate(device, request, file);
}

// Runs when a file's handle goes away: first ends the requests still waiting in the queue for that
// file, then tells the driver.
void DispatchCleanup(CFileObject* file)
{
    CFramework& fw = FrameworkOf();
    CDevice* device = file->m_device;
    // The framework cancels what its own queue still holds for the file;
    // requests the driver owns are the driver's to end.
    CQueue* queue = device->m_defaultQueue;
    // Matching requests are collected under the framework lock and cancelled after it is released,
    // so the cancel calls neither run under that guard nor disturb the loop over m_held.
    std::vector<CRequest*> held;
    if (queue != nullptr) {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        for (CRequest* request : queue->m_held)
            if (request->m_file == file)
                held.push_back(request);
    }
    for (CRequest* request : held)
        CancelFromAbove(request);
    // A driver that failed the open never accepted the file, so it gets no cleanup for it.
    if (file->m_createSucceeded && device->m_init.m_file.EvtFileCleanup != nullptr) {
        CIrqlScope passive(PASSIVE_LEVEL);
        device->m_init.m_file.EvtFileCleanup(file);
    }
}

// Runs once every request of the file is done, removed device or not: the
// device object outlives its removal until its last handle is closed.
void DispatchClose(CFileObject* file)
{
    CFramework& fw = FrameworkOf();
    // Read now because the file must not be touched after DeleteTree, while FileClosed still needs
    // the device.
    CDevice* device = file->m_device;
    if (file->m_createSucceeded && device->m_init.m_file.EvtFileClose != nullptr) {
        CIrqlScope passive(PASSIVE_LEVEL);
        device->m_init.m_file.EvtFileClose(file);
    }
    // Follows the close callback, which may still use the file and its context.
    file->DeleteTree();
    fw.FileClosed(device);
}

// Routes a request from above to the driver's callback for its type, or completes it here when the
// driver should not see it. The checks run in order: device present, queue exists, queue held,
// zero length.
void DispatchToQueue(CDevice* device, CRequest* request)
{
    CFramework& fw = FrameworkOf();
    request->m_device = device;
    CQueue* queue = device->m_defaultQueue;
    if (!fw.Present(device)) {
        CompleteFromAbove(request, STATUS_DELETE_PENDING, 0);
        return;
    }
    if (queue == nullptr) {
        CompleteFromAbove(request, STATUS_INVALID_DEVICE_REQUEST, 0);
        return;
    }
    request->m_queue = queue;
    {
        // The test for holding and the append are done under one lock, so the decision is still
        // valid when the request joins m_held. A held request returns before it gets a context or
        // is tracked as in flight.
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (queue->PowerManaged() && fw.Holding(device)) {
            queue->m_held.push_back(request);
            return;
        }
    }
    // A read is measured by its output buffer and a write by its input buffer. Device controls are
    // left out because they may legitimately carry no data.
    const bool zeroLength = (request->m_type == WdfRequestTypeRead && request->m_outputLength == 0) ||
                            (request->m_type == WdfRequestTypeWrite && request->m_inputLength == 0);
    if (zeroLength && !queue->m_config.AllowZeroLengthRequests) {
        CompleteFromAbove(request, STATUS_SUCCESS, 0);
        return;
    }
    // Must precede the callback, which may use the request's context straight away.
    if (device->m_init.m_requestContext != nullptr)
        request->GiveContext(device->m_init.m_requestContext);
    // Also before the callback, because the driver may complete the request before the callback
    // returns.
    fw.TrackInFlight(request, true);
    CIrqlScope passive(PASSIVE_LEVEL);
    const auto& c = queue->m_config;
    switch (request->m_type) {
    case WdfRequestTypeRead:
        if (c.EvtIoRead) {
            c.EvtIoRead(queue, request, request->m_outputLength);
            // Once the callback has been called, the request is the driver's to complete, so this
            // function must not touch it again.
            return;
        }
        break;
    case WdfRequestTypeWrite:
        if (c.EvtIoWrite) {
            c.EvtIoWrite(queue, request, request->m_inputLength);
            return;
        }
        break;
    case WdfRequestTypeDeviceControl:
        if (c.EvtIoDeviceControl) {
            // The output length goes before the input length, as the callback type declares. Both
            // are SIZE_T, so the compiler would not catch a swap.
            c.EvtIoDeviceControl(queue, request, request->m_outputLength, request->m_inputLength, request->m_ioctlCode);
            return;
        }
        break;
    default:
        break;
    }
    // Reached when the request's type has no callback or is not handled by the switch. Without
    // this completion the request would never end.
    CompleteFromAbove(request, STATUS_INVALID_DEVICE_REQUEST, 0);
}

} // namespace driverfw
