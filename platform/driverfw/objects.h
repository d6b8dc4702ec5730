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

class CObject {
public:
    CObject(ObjectKind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}
    virtual ~CObject() = default;

    ObjectKind Kind() const { return m_kind; }
    const std::string& Name() const { return m_name; }
    bool Deleted() const { return m_deleted; }

    CObject* m_parent = nullptr;
    std::vector<CObject*> m_children;
    const ContextTypeInfo* m_contextType = nullptr;
    std::unique_ptr<std::max_align_t[]> m_context;

    // Gives the object a context as its attributes ask and a parent (the
    // given default when the attributes name none).
    void Attach(const WDF_OBJECT_ATTRIBUTES* attributes, CObject* defaultParent);
    // A cleared context of the type, in place of any it had.
    void GiveContext(const ContextTypeInfo* type);
    // Deletes the object and its children, children first.
    void DeleteTree();

protected:
    // Releases what the object holds; runs once, when it is deleted.
    virtual void OnDelete() {}

private:
    ObjectKind m_kind;
    std::string m_name;
    bool m_deleted = false;
};

class CDriver : public CObject {
public:
    CDriver() : CObject(ObjectKind::Driver, "driver") {}
    WDF_DRIVER_CONFIG m_config{};
};

class CQueue;
class CFileObject;

class CDeviceInit {
public:
    ULONG m_characteristics = 0;
    WDF_PNPPOWER_EVENT_CALLBACKS m_pnp{};
    WDF_FILEOBJECT_CONFIG m_file{};
    const ContextTypeInfo* m_fileContext = nullptr;
    const ContextTypeInfo* m_requestContext = nullptr;
};

class CDevice : public CObject {
public:
    CDevice() : CObject(ObjectKind::Device, "device") {}
    CDeviceInit m_init;
    WDF_DEVICE_PNP_CAPABILITIES m_caps{};
    CQueue* m_defaultQueue = nullptr;
    CUsbTargetDevice* m_usbDevice = nullptr;
    std::vector<GUID> m_interfaces;
    std::unique_ptr<CIoTarget> m_ioTarget;
};

class CQueue : public CObject {
public:
    CQueue(CDevice* device, const WDF_IO_QUEUE_CONFIG& config);
    CDevice* m_device;
    WDF_IO_QUEUE_CONFIG m_config;
    bool PowerManaged() const { return m_config.PowerManaged != WdfFalse; }
    std::vector<CRequest*> m_held; // power-managed requests waiting for D0
};

class CSpinLock : public CObject {
public:
    explicit CSpinLock(int serial) : CObject(ObjectKind::SpinLock, "spin lock #" + std::to_string(serial)) {}
    std::mutex m_mutex;
    KIRQL m_savedIrql = PASSIVE_LEVEL;
    // The holder, so a recursive acquire or a release by another thread is
    // reported instead of deadlocking or corrupting the lock.
    std::atomic<std::thread::id> m_owner{};
};

class CUsbTargetDevice : public CObject {
public:
    CUsbTargetDevice() : CObject(ObjectKind::UsbDevice, "USB target device") {}
};

class CIoTarget {
public:
    explicit CIoTarget(CDevice* device) : m_device(device) {}
    CDevice* m_device;
};

class CFileObject : public CObject {
public:
    // hasName false: an open that carried no name at all.
    CFileObject(int serial, bool hasName, const std::u16string& name);
    CDevice* m_device = nullptr;
    bool m_hasName;
    std::u16string m_fileName;
    UNICODE_STRING m_unicodeName{};
    bool m_createSucceeded = false;
};

enum class RequestOrigin { FromAbove, DriverMade };

class CMemory : public CObject {
public:
    // Pool-backed memory object (tag != 0) or a view of a request's buffer.
    CMemory(int serial, ULONG tag, SIZE_T size, POOL_TYPE type);
    CMemory(int serial, CRequest* request, UCHAR* buffer, SIZE_T size);
    ULONG m_tag;
    UCHAR* m_buffer;
    SIZE_T m_size;

protected:
    void OnDelete() override;

private:
    bool m_ownsBuffer;
};

class CRequest : public CObject {
public:
    CRequest(int serial, RequestOrigin origin, WDF_REQUEST_TYPE type, std::string what);

    RequestOrigin m_origin;
    WDF_REQUEST_TYPE m_type;
    CDevice* m_device = nullptr;
    CQueue* m_queue = nullptr;
    CFileObject* m_file = nullptr;

    // Buffered I/O: one system buffer for input and output.
    UCHAR* m_systemBuffer = nullptr;
    SIZE_T m_inputLength = 0;
    SIZE_T m_outputLength = 0;
    ULONG m_ioctlCode = 0;
    CMemory* m_inputMemory = nullptr;
    CMemory* m_outputMemory = nullptr;

    // Completion toward the originator.
    std::atomic<bool> m_completed{false};
    NTSTATUS m_status = STATUS_SUCCESS;
    ULONG_PTR m_information = 0;
    std::function<void(CRequest&)> m_onComplete;

    // Cancel.
    std::atomic<bool> m_cancelled{false};
    // Set while the request is marked cancellable (under the framework lock).
    EVT_WDF_REQUEST_CANCEL* m_cancelRoutine = nullptr;
    // The cancel took the routine: it has been or is about to be called.
    bool m_cancelClaimed = false;
    // The claimed routine has been called; until then the request is the
    // routine's to end, not the completing path's.
    bool m_cancelRoutineCalled = false;
    // The framework holds the request through a callback (the queue's stop
    // callback), so reading it stays valid while it completes elsewhere.
    std::atomic<int> m_frameworkHolds{0};

    // Sending to a target.
    bool m_formatted = false;
    ULONG m_formattedIoctl = 0;
    PVOID m_formattedUrb = nullptr;
    SIZE_T m_formattedUrbLength = 0;
    EVT_WDF_REQUEST_COMPLETION_ROUTINE* m_completionRoutine = nullptr;
    WDFCONTEXT m_completionContext = nullptr;
    std::shared_ptr<BusPacket> m_packet; // under the framework lock
    std::atomic<bool> m_sent{false};     // packet != nullptr, readable without the lock
    std::uint64_t m_timer = 0;
    std::atomic<bool> m_timedOut{false};
    WDF_REQUEST_COMPLETION_PARAMS m_completionParams{};

    bool Sent() const { return m_sent; }

    // Reports a misdeed and returns false when the driver may not touch the
    // request any more.
    bool Usable(const char* call);

protected:
    void OnDelete() override;
};

// The framework that owns the given handle's object, with a misdeed when
// the handle is null.
CFramework& FrameworkOf();

// Completes a request from above: checks, sets status and information,
// releases its children and tells its originator.
void CompleteFromAbove(CRequest* request, NTSTATUS status, ULONG_PTR information);

// Entry points the I/O manager uses.
void DispatchCreate(CDevice* device, CRequest* request, CFileObject* file);
void DispatchToQueue(CDevice* device, CRequest* request);
// Cancels a request from above: runs its cancel routine when it is marked
// cancellable, passes the cancel down when it has been sent, fails it when
// it is still held in the queue.
void CancelFromAbove(CRequest* request);
// Closing a handle: cleanup (the file's cleanup callback) when the handle
// goes, close once all of the file's requests are done.
void DispatchCleanup(CFileObject* file);
void DispatchClose(CFileObject* file);

} // namespace driverfw
