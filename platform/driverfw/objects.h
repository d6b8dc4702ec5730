// The framework stand-in's objects behind the driver's handles. Internal to
// the stand-in and the I/O manager built on it; drivers see only wdf.h.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/class_guid.h"
#include "platform/driverfw/framework.h"
#include "platform/driverfw/wdf.h"

namespace driverfw {

enum class ObjectKind { Driver, Device, Queue, Request, Memory, SpinLock, FileObject, UsbDevice };

class Object {
public:
    Object(ObjectKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
    virtual ~Object() = default;

    ObjectKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    bool Deleted() const { return deleted_; }

    Object* parent = nullptr;
    std::vector<Object*> children;
    const ContextTypeInfo* contextType = nullptr;
    std::unique_ptr<std::max_align_t[]> context;

    // Gives the object a context as its attributes ask and a parent (the
    // given default when the attributes name none).
    void Attach(const WDF_OBJECT_ATTRIBUTES* attributes, Object* defaultParent);
    // A cleared context of the type, in place of any it had.
    void GiveContext(const ContextTypeInfo* type);
    // Deletes the object and its children, children first.
    void DeleteTree();

protected:
    // Releases what the object holds; runs once, when it is deleted.
    virtual void OnDelete() {}

private:
    ObjectKind kind_;
    std::string name_;
    bool deleted_ = false;
};

class Driver : public Object {
public:
    Driver() : Object(ObjectKind::Driver, "driver") {}
    WDF_DRIVER_CONFIG config{};
};

class Queue;
class FileObject;

class DeviceInit {
public:
    ULONG characteristics = 0;
    WDF_PNPPOWER_EVENT_CALLBACKS pnp{};
    WDF_FILEOBJECT_CONFIG file{};
    const ContextTypeInfo* fileContext = nullptr;
    const ContextTypeInfo* requestContext = nullptr;
};

class Device : public Object {
public:
    Device() : Object(ObjectKind::Device, "device") {}
    DeviceInit init;
    WDF_DEVICE_PNP_CAPABILITIES caps{};
    Queue* defaultQueue = nullptr;
    UsbTargetDevice* usbDevice = nullptr;
    std::vector<GUID> interfaces;
    std::unique_ptr<IoTarget> ioTarget;
};

class Queue : public Object {
public:
    Queue(Device* device, const WDF_IO_QUEUE_CONFIG& config);
    Device* device;
    WDF_IO_QUEUE_CONFIG config;
    bool PowerManaged() const { return config.PowerManaged != WdfFalse; }
    std::vector<Request*> held; // power-managed requests waiting for D0
};

class SpinLock : public Object {
public:
    explicit SpinLock(int serial) : Object(ObjectKind::SpinLock, "spin lock #" + std::to_string(serial)) {}
    std::mutex mutex;
    KIRQL savedIrql = PASSIVE_LEVEL;
    // The holder, so a recursive acquire or a release by another thread is
    // reported instead of deadlocking or corrupting the lock.
    std::atomic<std::thread::id> owner{};
};

class UsbTargetDevice : public Object {
public:
    UsbTargetDevice() : Object(ObjectKind::UsbDevice, "USB target device") {}
};

class IoTarget {
public:
    explicit IoTarget(Device* device) : device(device) {}
    Device* device;
};

class FileObject : public Object {
public:
    // hasName false: an open that carried no name at all.
    FileObject(int serial, bool hasName, const std::u16string& name);
    Device* device = nullptr;
    bool hasName;
    std::u16string name;
    UNICODE_STRING unicodeName{};
    bool createSucceeded = false;
};

enum class RequestOrigin { FromAbove, DriverMade };

class Memory : public Object {
public:
    // Pool-backed memory object (tag != 0) or a view of a request's buffer.
    Memory(int serial, ULONG tag, SIZE_T size, POOL_TYPE type);
    Memory(int serial, Request* request, UCHAR* buffer, SIZE_T size);
    ULONG tag;
    UCHAR* buffer;
    SIZE_T size;

protected:
    void OnDelete() override;

private:
    bool ownsBuffer_;
};

class Request : public Object {
public:
    Request(int serial, RequestOrigin origin, WDF_REQUEST_TYPE type, std::string what);

    RequestOrigin origin;
    WDF_REQUEST_TYPE type;
    Device* device = nullptr;
    Queue* queue = nullptr;
    FileObject* file = nullptr;

    // Buffered I/O: one system buffer for input and output.
    UCHAR* systemBuffer = nullptr;
    SIZE_T inputLength = 0;
    SIZE_T outputLength = 0;
    ULONG ioctlCode = 0;
    Memory* inputMemory = nullptr;
    Memory* outputMemory = nullptr;

    // Completion toward the originator.
    std::atomic<bool> completed{false};
    NTSTATUS status = STATUS_SUCCESS;
    ULONG_PTR information = 0;
    std::function<void(Request&)> onComplete;

    // Cancel.
    std::atomic<bool> cancelled{false};
    // Set while the request is marked cancellable (under the framework lock).
    EVT_WDF_REQUEST_CANCEL* cancelRoutine = nullptr;
    // The cancel took the routine: it has been or is about to be called.
    bool cancelClaimed = false;

    // Sending to a target.
    bool formatted = false;
    ULONG formattedIoctl = 0;
    PVOID formattedUrb = nullptr;
    SIZE_T formattedUrbLength = 0;
    EVT_WDF_REQUEST_COMPLETION_ROUTINE* completionRoutine = nullptr;
    WDFCONTEXT completionContext = nullptr;
    std::shared_ptr<BusPacket> packet; // under the framework lock
    std::atomic<bool> sent{false};     // packet != nullptr, readable without the lock
    std::uint64_t timer = 0;
    std::atomic<bool> timedOut{false};
    WDF_REQUEST_COMPLETION_PARAMS completionParams{};

    bool Sent() const { return sent; }

    // Reports a misdeed and returns false when the driver may not touch the
    // request any more.
    bool Usable(const char* call);

protected:
    void OnDelete() override;
};

// The framework that owns the given handle's object, with a misdeed when
// the handle is null.
Framework& FrameworkOf();

// Completes a request from above: checks, sets status and information,
// releases its children and tells its originator.
void CompleteFromAbove(Request* request, NTSTATUS status, ULONG_PTR information);

// Entry points the I/O manager uses.
void DispatchCreate(Device* device, Request* request, FileObject* file);
void DispatchToQueue(Device* device, Request* request);
// Cancels a request from above: runs its cancel routine when it is marked
// cancellable, passes the cancel down when it has been sent, fails it when
// it is still held in the queue.
void CancelFromAbove(Request* request);
// Closing a handle: cleanup (the file's cleanup callback) when the handle
// goes, close once all of the file's requests are done.
void DispatchCleanup(FileObject* file);
void DispatchClose(FileObject* file);

} // namespace driverfw
