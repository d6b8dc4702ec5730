/*
 * Carries calls on handles to a driver as framework requests and brings the outcomes back as Win32
 * results. Read, Write and Control all go through Submit, which builds the request, records an
 * Operation for it and dispatches it; the request's completion callback fills in that Operation,
 * which Submit, Result, Wait and Close watch through its done flag. The handle table and the last
 * close time are guarded by m_mutex, the pending lists by the framework's lock. Waiting is left to
 * the framework's clock, and neither lock is held by this code while it waits or dispatches.
 */
#include "simulation/iomanager/io_manager.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/driverfw/irql.h"
#include "platform/driverfw/objects.h"

namespace iomgr {

using namespace driverfw;

// State of one request, shared by its completion callback, the file's pending list and the
// caller's Overlapped, so it outlives whichever of them lets go first. Readers look at status and
// information only after seeing done, which is therefore written last.
struct Operation {
    std::atomic<bool> done{false};
    std::int32_t status = STATUS_PENDING;
    std::uint32_t information = 0;
    CRequest* request = nullptr; // while in progress
};

// What a handle stands for. Calls hold it by shared pointer, so a Close that removes it from the
// table does not destroy it under another call.
struct CIoManager::OpenFile {
    CFileObject* file = nullptr;
    CDevice* device = nullptr;
    bool overlapped = false;
    // Guarded by the framework's lock, not by m_mutex, because completions change the operations
    // listed here.
    std::vector<std::shared_ptr<Operation>> pending;
};

namespace {
// Written on failure, and for a call left pending; a call that succeeds leaves the old value, so
// it means something only after a failed return.
thread_local std::uint32_t t_lastError = 0;

// The top two bits of a status are its severity, and 3 is error. STATUS_BUFFER_OVERFLOW
// (0x80000005) gives 2, a warning, so its data is still copied back; STATUS_CANCELLED (0xC0000120)
// gives 3.
bool IsError(std::int32_t status) { return (static_cast<std::uint32_t>(status) >> 30) == 3; }

bool Fail(std::uint32_t error)
{
    t_lastError = error;
    return false;
}

std::u16string Widen(const std::string& text)
{
    std::u16string wide;
    for (const char c : text)
        wide.push_back(static_cast<unsigned char>(c));
    // Without the cast a signed char would be sign-extended: byte 0xE9 has to become 0x00E9, not
    // 0xFFE9.
    return wide;
}
} // namespace

// Several statuses can share one code, so the result does not tell which status the driver gave. A
// status without a case becomes ERROR_GEN_FAILURE.
std::uint32_t Win32ErrorOf(std::int32_t status)
{
    switch (status) {
    case STATUS_SUCCESS:
        return IO_SUCCESS;
    case STATUS_PENDING:
        return IO_PENDING;
    case STATUS_BUFFER_OVERFLOW:
        return ERROR_MORE_DATA;
    case STATUS_INVALID_DEVICE_REQUEST:
        return ERROR_INVALID_FUNCTION;
    case STATUS_NO_SUCH_DEVICE:
    case STATUS_OBJECT_NAME_NOT_FOUND:
        return ERROR_FILE_NOT_FOUND;
    case STATUS_ACCESS_DENIED:
    case STATUS_DELETE_PENDING:
        return ERROR_ACCESS_DENIED;
    case STATUS_INVALID_DEVICE_STATE:
        return ERROR_BAD_COMMAND;
    case STATUS_DEVICE_DATA_ERROR:
        return ERROR_CRC;
    case STATUS_NOT_SUPPORTED:
        return ERROR_NOT_SUPPORTED;
    case STATUS_INVALID_PARAMETER:
        return ERROR_INVALID_PARAMETER;
    case STATUS_IO_TIMEOUT:
        return ERROR_SEM_TIMEOUT;
    case STATUS_BUFFER_TOO_SMALL:
        return ERROR_INSUFFICIENT_BUFFER;
    case STATUS_PIPE_BUSY:
        return ERROR_PIPE_BUSY;
    case STATUS_CANCELLED:
        return ERROR_OPERATION_ABORTED;
    case STATUS_DEVICE_NOT_CONNECTED:
        return ERROR_DEVICE_NOT_CONNECTED;
    case STATUS_INSUFFICIENT_RESOURCES:
        return ERROR_NO_SYSTEM_RESOURCES;
    case STATUS_DEVICE_CONFIGURATION_ERROR:
        return ERROR_BAD_CONFIGURATION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

CIoManager::CIoManager(CFramework& framework) : m_framework(framework) {}

CIoManager::~CIoManager() { CloseAll(); }

void CIoManager::CloseAll()
{
    // Handles are gathered first and closed with the lock released, since Close takes the same
    // non-recursive mutex and erases from the map being walked.
    std::vector<Handle> open;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [handle, file] : m_files)
            open.push_back(handle);
    }
    for (Handle handle : open)
        Close(handle);
}

std::uint32_t CIoManager::LastError() const { return t_lastError; }

std::uint64_t CIoManager::LastCloseHeld() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastCloseHeld;
}

std::vector<std::string> CIoManager::DeviceInterfaces(const ClassGuid& interfaceClass) const
{
    return m_framework.InterfacePaths(interfaceClass);
}

std::shared_ptr<CIoManager::OpenFile> CIoManager::Find(Handle handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_files.find(handle);
    return it == m_files.end() ? nullptr : it->second;
}

Handle CIoManager::Open(const std::string& path, bool overlapped)
{
    std::string rest;
    CDevice* device = m_framework.DeviceOfPath(path, &rest);
    if (device == nullptr) {
        t_lastError = ERROR_FILE_NOT_FOUND;
        return InvalidHandle();
    }
    // A bare path gives an empty name, which still counts as a name for Create; only the null
    // pointer from OpenWithoutName means none.
    const std::u16string name = Widen(rest);
    return Create(device, &name, overlapped);
}

Handle CIoManager::OpenWithoutName(std::size_t device)
{
    if (device >= m_framework.DeviceCount() || !m_framework.Started(device)) {
        t_lastError = ERROR_FILE_NOT_FOUND;
        return InvalidHandle();
    }
    return Create(m_framework.DeviceHandle(device), nullptr, false);
}

// Sends a create request and hands out a handle only if the driver completes it with success.
// Until then the file object belongs to this method, so both failure paths delete it.
Handle CIoManager::Create(void* devicePointer, const std::u16string* name, bool overlapped)
{
    auto* device = static_cast<CDevice*>(devicePointer);
    auto* file = new CFileObject(m_framework.NextSerial(), name != nullptr, name != nullptr ? *name : u"");
    auto request = std::make_unique<CRequest>(m_framework.NextSerial(), RequestOrigin::FromAbove,
                                             WdfRequestTypeCreate, "create");
    CRequest* create = request.get();
    m_framework.Adopt(std::move(request));
    auto operation = std::make_shared<Operation>();
    // Set before dispatch because the driver may complete the request inside DispatchCreate. The
    // operation is captured by value, so a completion after this method has given up still has
    // somewhere to write.
    create->m_onComplete = [operation](CRequest& done) {
        operation->status = done.m_status;
        operation->done = true;
    };
    DispatchCreate(device, create, file);
    if (!m_framework.Clock().WaitUntil([operation] { return operation->done.load(); })) {
        m_framework.ReportMisdeed(create->Name() + " never completed by the create callback");
        file->DeleteTree();
        t_lastError = ERROR_GEN_FAILURE;
        return InvalidHandle();
    }
    if (!NT_SUCCESS(operation->status)) {
        file->DeleteTree();
        t_lastError = Win32ErrorOf(operation->status);
        return InvalidHandle();
    }
    file->m_createSucceeded = true;
    auto open = std::make_shared<OpenFile>();
    open->file = file;
    open->device = device;
    open->overlapped = overlapped;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbers run 0x100, 0x104, 0x108 and are not handed out again after a close, so a stale
    // handle is not found instead of reaching another file.
    const Handle handle = reinterpret_cast<Handle>(m_nextHandle);
    m_nextHandle += 4;
    m_files[handle] = open;
    return handle;
}

bool CIoManager::Close(Handle handle)
{
    std::shared_ptr<OpenFile> open;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_files.find(handle);
        if (it == m_files.end())
            return Fail(ERROR_INVALID_HANDLE);
        // Once the entry is erased, new calls on the handle fail, and of two threads closing it
        // only one gets past this block.
        open = it->second;
        m_files.erase(it);
    }
    // The handle goes: cleanup, which leaves the requests the driver owns
    // to the driver. The file object is closed once they are all done.
    DispatchCleanup(open->file);
    // The list is copied after cleanup and waited on without the lock, which completions on other
    // threads need in order to set done. With nothing pending the wait's condition holds at once.
    std::vector<std::shared_ptr<Operation>> pending;
    {
        std::lock_guard<std::recursive_mutex> guard(m_framework.Lock());
        pending = open->pending;
    }
    const VirtualMs before = m_framework.Clock().Now();
    const bool drained = m_framework.Clock().WaitUntil([&pending] {
        return std::all_of(pending.begin(), pending.end(),
                           [](const std::shared_ptr<Operation>& op) { return op->done.load(); });
    });
    // A request that never completes is reported, but the close still goes ahead.
    if (!drained)
        m_framework.ReportMisdeed("close of " + open->file->Name() + " waits for requests that never complete");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastCloseHeld = m_framework.Clock().Now() - before;
    }
    DispatchClose(open->file);
    return true;
}

// True means that at least one request was asked to cancel, not that it has ended; the outcome
// still arrives through its completion.
bool CIoManager::CancelIo(Handle handle)
{
    std::shared_ptr<OpenFile> open = Find(handle);
    if (open == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    if (CancelPending(*open) == 0)
        return Fail(ERROR_NOT_FOUND);
    return true;
}

std::size_t CIoManager::CancelPending(OpenFile& open)
{
    // Requests are collected under the lock and cancelled afterwards. A cancel may complete a
    // request at once, and its whenDone may submit another on this file, which changes the list
    // being walked.
    std::vector<CRequest*> requests;
    {
        std::lock_guard<std::recursive_mutex> guard(m_framework.Lock());
        for (const auto& op : open.pending)
            if (!op->done && op->request != nullptr)
                requests.push_back(op->request);
    }
    for (CRequest* request : requests)
        CancelFromAbove(request);
    return requests.size();
}

bool CIoManager::Read(Handle handle, void* buffer, std::uint32_t length, std::uint32_t* transferred,
                     Overlapped* overlapped)
{
    return Submit(handle, Kind::Read, 0, nullptr, 0, buffer, length, transferred, overlapped);
}

bool CIoManager::Write(Handle handle, const void* buffer, std::uint32_t length, std::uint32_t* transferred,
                      Overlapped* overlapped)
{
    return Submit(handle, Kind::Write, 0, buffer, length, nullptr, 0, transferred, overlapped);
}

bool CIoManager::Control(Handle handle, std::uint32_t code, const void* input, std::uint32_t inputLength, void* output,
                        std::uint32_t outputLength, std::uint32_t* returned, Overlapped* overlapped)
{
    return Submit(handle, Kind::Control, code, input, inputLength, output, outputLength, returned, overlapped);
}

// Common path of the three transfers. It returns true or false with the final result when the
// request has ended, and false with IO_PENDING when an asynchronous one is still running.
bool CIoManager::Submit(Handle handle, Kind kind, std::uint32_t code, const void* input, std::uint32_t inputLength,
                       void* output, std::uint32_t outputLength, std::uint32_t* transferred, Overlapped* overlapped)
{
    // Cleared first, so early failures and pending calls report 0 bytes.
    if (transferred != nullptr)
        *transferred = 0;
    std::shared_ptr<OpenFile> open = Find(handle);
    if (open == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    // The system probes the caller's buffers before building a request.
    if ((input == nullptr && inputLength != 0) || (output == nullptr && outputLength != 0))
        return Fail(ERROR_INVALID_USER_BUFFER);
    // Only an overlapped handle used with a record may return early. A record on a synchronous
    // handle still gets its operation and whenDone, but the call waits.
    const bool asynchronous = open->overlapped && overlapped != nullptr;
    if (open->overlapped && overlapped == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);

    // Indexed by Kind, so the order must follow its enumerators.
    static const char* const NAMES[] = {"read", "write", "device control"};
    auto request = std::make_unique<CRequest>(
        m_framework.NextSerial(), RequestOrigin::FromAbove,
        kind == Kind::Read ? WdfRequestTypeRead : kind == Kind::Write ? WdfRequestTypeWrite : WdfRequestTypeDeviceControl,
        std::string(NAMES[static_cast<int>(kind)]) + " on " + open->file->Name());
    CRequest* r = request.get();
    r->m_file = open->file;
    r->m_ioctlCode = code;
    r->m_inputLength = inputLength;
    r->m_outputLength = outputLength;
    // With 8 bytes of input and room for 64 of output, the buffer has 64 bytes: the 8 of input,
    // then 56 of poison, which show up in the caller's data if the driver claims bytes it did not
    // write. When both lengths are 0 there is no buffer.
    const std::size_t size = std::max(inputLength, outputLength);
    auto* system = size == 0 ? nullptr : new std::uint8_t[size];
    if (system != nullptr) {
        if (inputLength != 0)
            std::memcpy(system, input, inputLength);
        std::memset(system + inputLength, POISON_BYTE, size - inputLength);
    }
    r->m_systemBuffer = system;

    auto operation = std::make_shared<Operation>();
    operation->request = r;
    std::function<void()> whenDone = overlapped != nullptr ? overlapped->whenDone : nullptr;
    // Runs when the driver completes the request, possibly after Submit has returned, so the
    // caller's output buffer must stay valid until then. Data is copied before done is set, so
    // whoever sees done finds the buffer filled. The byte count is not cut to outputLength: a
    // write of 512 bytes has no output, copies nothing and still reports 512.
    r->m_onComplete = [operation, system, output, outputLength, whenDone, this](CRequest& done) {
        std::uint32_t information = 0;
        if (!IsError(done.m_status)) {
            information = static_cast<std::uint32_t>(done.m_information);
            // Only what fits goes back; the framework has reported the excess.
            const std::uint32_t copy = std::min(information, outputLength);
            if (output != nullptr && copy != 0)
                std::memcpy(output, system, copy);
        }
        // The callback owns the system buffer, and this is its only release, after the copy above.
        delete[] system;
        {
            // CancelPending tests done and request under this lock, so it sees the operation
            // either in progress or ended, with no request left to cancel.
            std::lock_guard<std::recursive_mutex> guard(m_framework.Lock());
            operation->status = done.m_status;
            operation->information = information;
            operation->request = nullptr;
            operation->done = true;
        }
        // Called after done is set and this block's lock is released, so it can fetch the result
        // or send the next request.
        if (whenDone)
            whenDone();
    };
    {
        std::lock_guard<std::recursive_mutex> guard(m_framework.Lock());
        // Ended operations are dropped here, at the next submit, which keeps the list from growing
        // for as long as the handle is open. The new one is listed before dispatch so that a
        // cancel or close from elsewhere can find it.
        std::erase_if(open->pending, [](const std::shared_ptr<Operation>& op) { return op->done.load(); });
        open->pending.push_back(operation);
    }
    m_framework.Adopt(std::move(request));
    // Must precede the dispatch: the driver may complete the request inside it, and whenDone may
    // then ask Result about this record.
    if (overlapped != nullptr)
        overlapped->operation = operation;

    {
        CIrqlScope passive(PASSIVE_LEVEL);
        DispatchToQueue(open->device, r);
    }
    // An asynchronous request that the driver has already completed is reported like a synchronous
    // one, with its byte count and no IO_PENDING.
    if (asynchronous && !operation->done)
        return Fail(IO_PENDING);
    // After a failed wait the operation stays listed, so a later Close waits for it again.
    if (!m_framework.Clock().WaitUntil([operation] { return operation->done.load(); })) {
        m_framework.ReportMisdeed(r->Name() + " can never complete");
        return Fail(ERROR_IO_INCOMPLETE);
    }
    if (transferred != nullptr)
        *transferred = operation->information;
    if (IsError(operation->status))
        return Fail(Win32ErrorOf(operation->status));
    return true;
}

// The outcome comes from the record alone; the handle is not looked at. Nothing is consumed, so
// asking again gives the same answer until the record is used for another call.
bool CIoManager::Result(Handle, Overlapped& overlapped, std::uint32_t* transferred, bool wait)
{
    const auto operation = overlapped.operation;
    if (transferred != nullptr)
        *transferred = 0;
    if (operation == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!operation->done) {
        // Not asked to wait and waited in vain give the same error code.
        if (!wait)
            return Fail(ERROR_IO_INCOMPLETE);
        if (!m_framework.Clock().WaitUntil([operation] { return operation->done.load(); }))
            return Fail(ERROR_IO_INCOMPLETE);
    }
    if (transferred != nullptr)
        *transferred = operation->information;
    if (IsError(operation->status))
        return Fail(Win32ErrorOf(operation->status));
    return true;
}

bool CIoManager::Wait(Overlapped& overlapped, std::uint32_t milliseconds)
{
    const auto operation = overlapped.operation;
    if (operation == nullptr)
        return false;
    // In this mode time moves only by the calls made here. From 5000 with 1000 ms allowed, a
    // request that ends at 5003 takes three steps and leaves the clock at 5003. With 0 ms, only
    // work already pending is run.
    if (m_framework.Clock().GetMode() == Mode::Deterministic) {
        m_framework.Clock().RunPending();
        const VirtualMs deadline = m_framework.Clock().Now() + milliseconds;
        while (!operation->done && m_framework.Clock().Now() < deadline) {
            // Step one millisecond of virtual time at a time so the call
            // ends as soon as the event is set.
            m_framework.Clock().Advance(1);
        }
        return operation->done;
    }
    // Threaded: the worker runs what the passing time set off.
    m_framework.Clock().Advance(milliseconds);
    // Here the whole time is advanced in one go, even if the call ends early, and completions
    // still queued are run before done is read.
    m_framework.Clock().RunPending();
    return operation->done;
}

void CIoManager::Pause(std::uint32_t milliseconds) { m_framework.Clock().Advance(milliseconds); }

} // namespace iomgr
