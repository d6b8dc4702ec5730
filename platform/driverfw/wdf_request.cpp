// Request, memory and I/O-target calls: buffer retrieval, completion,
// cancel, and sending to the bus below.
#include <algorithm>

#include "platform/driverfw/irql.h"
#include "platform/driverfw/objects.h"

using namespace driverfw;

namespace driverfw {

// Ends a request that came from above. The state changes are made under the lock, then the
// callback, the removal of children and the clock's notice follow without it. Both the driver's
// completion and CancelFromAbove come through here, so they share these checks. A call refused by
// one of the first two checks changes nothing in the request.
void CompleteFromAbove(CRequest* request, NTSTATUS status, ULONG_PTR information)
{
    CFramework& fw = FrameworkOf();
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        // Tested under the same lock that later sets m_completed, so of two racing completions one
        // goes on and the other is reported.
        if (request->m_completed) {
            fw.ReportMisdeed(request->Name() + " completed twice");
            return;
        }
        // The packet below still points at this request and SentRequestDone will write to it, so
        // the answer must come first.
        if (request->Sent()) {
            fw.ReportMisdeed(request->Name() + " completed while still sent to a target");
            return;
        }
        // The top two bits of a status are its severity, and 3 means error: STATUS_CANCELLED
        // (0xC0000120) gives 3, the warning 0x80000005 gives 2 and still has its information
        // checked.
        const bool error = (static_cast<ULONG>(status) >> 30) == 3;
        // A write counts the bytes taken from its input, other types the bytes put into the
        // output. With an output length of 512, information 600 is reported, but the completion
        // goes on. Creates are exempt because their information is not a byte count.
        const SIZE_T limit = request->m_type == WdfRequestTypeWrite ? request->m_inputLength : request->m_outputLength;
        if (!error && request->m_type != WdfRequestTypeCreate && information > limit) {
            fw.ReportMisdeed(request->Name() + " completed with information " + std::to_string(information) +
                             " above its output length " + std::to_string(limit));
        }
        request->m_status = status;
        request->m_information = information;
        request->m_cancelRoutine = nullptr;
        request->m_completed = true;
        if (request->m_queue != nullptr)
            std::erase(request->m_queue->m_held, request);
    }
    // The lock is released by now, so the callback below does not run under it.
    fw.TrackInFlight(request, false);
    if (request->m_onComplete)
        request->m_onComplete(*request);
    // Its children (chunk records, buffer views) go with it; the request
    // itself stays readable in quarantine so late touches are reported.
    request->DeleteTree();
    fw.Clock().Notify();
}

// Cancels a request on behalf of its sender. What to do is settled under the lock and done after
// it is released, since each path can run code outside this class. If the request is neither held,
// marked nor sent, the flag alone remains, for WdfRequestIsCanceled, WdfRequestMarkCancelableEx
// and WdfRequestSend to find.
void CancelFromAbove(CRequest* request)
{
    CFramework& fw = FrameworkOf();
    EVT_WDF_REQUEST_CANCEL* routine = nullptr;
    std::shared_ptr<BusPacket> packet;
    bool wasHeld = false;
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        if (request->m_completed)
            return;
        request->m_cancelled = true;
        // Taking the routine and clearing the field in one locked step settles the race with
        // WdfRequestUnmarkCancelable: either it finds the routine first and no routine runs, or it
        // finds m_cancelClaimed and answers STATUS_CANCELLED.
        routine = request->m_cancelRoutine;
        request->m_cancelRoutine = nullptr;
        request->m_cancelClaimed = routine != nullptr;
        if (request->m_queue != nullptr) {
            auto& held = request->m_queue->m_held;
            const auto it = std::find(held.begin(), held.end(), request);
            if (it != held.end()) {
                held.erase(it);
                wasHeld = true;
            }
        }
        // The copied shared pointer keeps the packet alive once the lock is gone, even if
        // SentRequestDone clears the field meanwhile.
        packet = request->m_packet;
    }
    // The order matters. A held request is completed right here without calling the driver. One
    // that is both marked and sent gets its routine, and its packet is left alone, so cancelling
    // the send is then up to the driver.
    if (wasHeld) {
        CompleteFromAbove(request, STATUS_CANCELLED, 0);
    } else if (routine != nullptr) {
        fw.CallCancelRoutine(request, routine);
    } else if (packet != nullptr) {
        if (ILowerDevice* bus = fw.BusOf(request->m_device))
            bus->Cancel(packet);
    }
}

} // namespace driverfw

namespace {

// A read carries no input, so it counts as length 0, which makes the retrieve calls answer
// STATUS_BUFFER_TOO_SMALL. OutputLength does the same for writes.
SIZE_T InputLength(const CRequest* request)
{
    return request->m_type == WdfRequestTypeRead ? 0 : request->m_inputLength;
}

SIZE_T OutputLength(const CRequest* request)
{
    return request->m_type == WdfRequestTypeWrite ? 0 : request->m_outputLength;
}

// Shared by the input and output calls, which differ in the length they pass. On failure the
// buffer pointer is null and the length is left untouched.
NTSTATUS RetrieveBuffer(WDFREQUEST request, SIZE_T length, SIZE_T minimum, PVOID* buffer, SIZE_T* actual)
{
    if (buffer != nullptr)
        *buffer = nullptr;
    // An empty buffer fails even when the minimum is 0. A length of 8 fails a minimum of 16, while
    // a minimum of 4 succeeds.
    if (length == 0 || length < minimum)
        return STATUS_BUFFER_TOO_SMALL;
    if (buffer != nullptr)
        *buffer = request->m_systemBuffer;
    // The full length is reported, not the minimum asked for: 8 in the example above.
    if (actual != nullptr)
        *actual = length;
    return STATUS_SUCCESS;
}

// Makes the memory object on first use and keeps it in the request's own slot, so repeated calls
// return the same handle. On failure the caller's handle is not written.
NTSTATUS RetrieveMemory(WDFREQUEST request, SIZE_T length, CMemory** view, WDFMEMORY* memory)
{
    if (length == 0)
        return STATUS_BUFFER_TOO_SMALL;
    if (*view == nullptr) {
        CFramework& fw = FrameworkOf();
        // The object is a view of the request's system buffer. Being attached to the request, it
        // goes when completion deletes the request's children.
        auto object = std::make_unique<CMemory>(fw.NextSerial(), request, request->m_systemBuffer, length);
        object->Attach(nullptr, request);
        *view = object.get();
        // The raw pointer is taken before this move, which leaves the unique_ptr empty.
        fw.Adopt(std::move(object));
    }
    *memory = *view;
    return STATUS_SUCCESS;
}

// Reports and returns true when the caller runs at dispatch level or above, where a thread must
// not block. The object may be null when there is no request to name.
bool AtDispatch(const char* what, const CObject* object)
{
    if (CurrentIrql() < DISPATCH_LEVEL)
        return false;
    FrameworkOf().ReportMisdeed(std::string(what) + (object ? " of " + object->Name() : std::string()) +
                                " at dispatch level");
    return true;
}

// Time-out of a send, in virtual milliseconds; 0 = none.
VirtualMs TimeoutOf(const WDF_REQUEST_SEND_OPTIONS* options)
{
    if (options == nullptr || !(options->Flags & WDF_REQUEST_SEND_OPTION_TIMEOUT) || options->Timeout == 0)
        return 0;
    const LONGLONG ticks = options->Timeout < 0 ? -options->Timeout : options->Timeout;
    // Ticks are 100 ns, so 10000 make a millisecond. Rounding up keeps a short time-out from
    // becoming 0, which would mean none: -15000 gives (15000 + 9999) / 10000 = 2, and -1 gives 1.
    return static_cast<VirtualMs>((ticks + 9999) / 10000);
}

// Takes the bus's answer to a packet sent by WdfRequestSend, being that packet's OnComplete. It
// moves the result into the request under the lock, then stops the timer and calls the driver's
// routine without it.
void SentRequestDone(CRequest* request, WDFIOTARGET target, BusPacket& packet)
{
    CFramework& fw = FrameworkOf();
    EVT_WDF_REQUEST_COMPLETION_ROUTINE* routine;
    WDFCONTEXT context;
    std::uint64_t timer;
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        timer = request->m_timer;
        request->m_timer = 0;
        NTSTATUS status = packet.Status;
        // A time-out ends a packet by cancelling it, so it comes back as STATUS_CANCELLED and is
        // renamed here. A packet that finished with another status just as the timer fired keeps
        // its own.
        if (request->m_timedOut && status == STATUS_CANCELLED)
            status = STATUS_IO_TIMEOUT;
        // Cleared before the routine runs, because completing, reusing, formatting or sending
        // again is refused while the request counts as sent.
        request->m_packet = nullptr;
        request->m_sent = false;
        request->m_status = status;
        request->m_completionParams = {sizeof(WDF_REQUEST_COMPLETION_PARAMS), WdfRequestTypeDeviceControlInternal,
                                     {status, 0}};
        routine = request->m_completionRoutine;
        context = request->m_completionContext;
    }
    // The clock's lock is never taken under the framework's.
    if (timer != 0)
        fw.Clock().CancelTimer(timer);
    // Last step on purpose: the routine may complete, delete or resend the request, so nothing
    // here reads it afterwards.
    if (routine != nullptr)
        routine(request, target, &request->m_completionParams, context);
}

} // namespace

NTSTATUS WdfRequestRetrieveInputBuffer(WDFREQUEST request, SIZE_T minimumRequiredLength, PVOID* buffer,
                                       SIZE_T* length)
{
    if (!request->Usable("WdfRequestRetrieveInputBuffer"))
        return STATUS_INVALID_DEVICE_REQUEST;
    return RetrieveBuffer(request, InputLength(request), minimumRequiredLength, buffer, length);
}

// Hands out the same system buffer as the input call. When a request has both input and output,
// writing the output overwrites input that has not been read yet.
NTSTATUS WdfRequestRetrieveOutputBuffer(WDFREQUEST request, SIZE_T minimumRequiredLength, PVOID* buffer,
                                        SIZE_T* length)
{
    if (!request->Usable("WdfRequestRetrieveOutputBuffer"))
        return STATUS_INVALID_DEVICE_REQUEST;
    return RetrieveBuffer(request, OutputLength(request), minimumRequiredLength, buffer, length);
}

NTSTATUS WdfRequestRetrieveInputMemory(WDFREQUEST request, WDFMEMORY* memory)
{
    if (!request->Usable("WdfRequestRetrieveInputMemory"))
        return STATUS_INVALID_DEVICE_REQUEST;
    return RetrieveMemory(request, InputLength(request), &request->m_inputMemory, memory);
}

// Has a slot apart from the input view: both cover the same bytes, but their lengths can differ.
NTSTATUS WdfRequestRetrieveOutputMemory(WDFREQUEST request, WDFMEMORY* memory)
{
    if (!request->Usable("WdfRequestRetrieveOutputMemory"))
        return STATUS_INVALID_DEVICE_REQUEST;
    return RetrieveMemory(request, OutputLength(request), &request->m_outputMemory, memory);
}

// The driver's way to complete a request. A driver-made or already completed one is refused;
// mistakes with cancellation are reported, and the completion still goes ahead.
void WdfRequestCompleteWithInformation(WDFREQUEST request, NTSTATUS status, ULONG_PTR information)
{
    CFramework& fw = FrameworkOf();
    if (request->m_origin == RequestOrigin::DriverMade) {
        fw.ReportMisdeed(request->Name() + " is the driver's own: it is deleted, never completed");
        return;
    }
    // An early answer without the lock. CompleteFromAbove tests again under it, as another thread
    // may complete the request in between.
    if (request->m_completed) {
        fw.ReportMisdeed(request->Name() + " completed twice");
        return;
    }
    {
        // The lock ends with this block, so it is not held by this call while CompleteFromAbove
        // runs the completion callback.
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        // The verifier's rule: a cancel could run on a completed request.
        if (request->m_cancelRoutine != nullptr)
            fw.ReportMisdeed(request->Name() + " completed while still marked cancellable");
        // Unmarking answered STATUS_CANCELLED: the routine is on its way and
        // will find the request gone.
        if (request->m_cancelClaimed && !request->m_cancelRoutineCalled)
            fw.ReportMisdeed(request->Name() + " completed before its claimed cancel routine ran");
    }
    CompleteFromAbove(request, status, information);
}

void WdfRequestComplete(WDFREQUEST request, NTSTATUS status)
{
    // Uses the value stored by WdfRequestSetInformation. A request already completed is still
    // passed on, with 0, so that the second completion gets reported.
    WdfRequestCompleteWithInformation(request, status, request->m_completed ? 0 : request->m_information);
}

void WdfRequestSetInformation(WDFREQUEST request, ULONG_PTR information)
{
    if (request->Usable("WdfRequestSetInformation"))
        request->m_information = information;
}

// Also tells why WdfRequestSend returned FALSE for a usable request, and reads STATUS_PENDING
// while a packet is on its way.
NTSTATUS WdfRequestGetStatus(WDFREQUEST request)
{
    if (!request->Usable("WdfRequestGetStatus"))
        return STATUS_INVALID_DEVICE_REQUEST;
    return request->m_status;
}

BOOLEAN WdfRequestIsCanceled(WDFREQUEST request)
{
    if (!request->Usable("WdfRequestIsCanceled"))
        return FALSE;
    return request->m_cancelled ? TRUE : FALSE;
}

WDFFILEOBJECT WdfRequestGetFileObject(WDFREQUEST request)
{
    if (!request->Usable("WdfRequestGetFileObject"))
        return nullptr;
    return request->m_file;
}

WDFQUEUE WdfRequestGetIoQueue(WDFREQUEST request)
{
    if (!request->Usable("WdfRequestGetIoQueue"))
        return nullptr;
    return request->m_queue;
}

// Registers the routine that CancelFromAbove calls. The lock leaves two outcomes: a cancel that
// came first is seen below, and one that comes later finds the routine.
NTSTATUS WdfRequestMarkCancelableEx(WDFREQUEST request, EVT_WDF_REQUEST_CANCEL* cancel)
{
    if (!request->Usable("WdfRequestMarkCancelableEx"))
        return STATUS_INVALID_DEVICE_REQUEST;
    std::lock_guard<std::recursive_mutex> guard(FrameworkOf().Lock());
    if (request->m_cancelRoutine != nullptr) {
        FrameworkOf().ReportMisdeed(request->Name() + " marked cancellable twice");
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    // The routine is not stored and will not run, so the caller still owns the request and has to
    // complete it.
    if (request->m_cancelled)
        return STATUS_CANCELLED;
    request->m_cancelRoutine = cancel;
    return STATUS_SUCCESS;
}

// Takes the routine back before the driver completes the request. Success means no cancel has
// claimed it, and the driver is free to complete.
NTSTATUS WdfRequestUnmarkCancelable(WDFREQUEST request)
{
    if (!request->Usable("WdfRequestUnmarkCancelable"))
        return STATUS_INVALID_DEVICE_REQUEST;
    std::lock_guard<std::recursive_mutex> guard(FrameworkOf().Lock());
    if (request->m_cancelRoutine != nullptr) {
        request->m_cancelRoutine = nullptr;
        return STATUS_SUCCESS;
    }
    // CancelFromAbove has already taken the routine. Completing the request is now the routine's
    // job, and the caller must leave it alone.
    if (request->m_cancelClaimed)
        return STATUS_CANCELLED;
    FrameworkOf().ReportMisdeed(request->Name() + " unmarked cancellable though it was not marked");
    return STATUS_INVALID_DEVICE_REQUEST;
}

// Makes a request owned by the driver, for sending down. It is deleted rather than completed, and
// can be sent again after WdfRequestReuse. On failure the caller's handle is not written.
NTSTATUS WdfRequestCreate(PWDF_OBJECT_ATTRIBUTES attributes, WDFIOTARGET target, WDFREQUEST* request)
{
    CFramework& fw = FrameworkOf();
    if (request == nullptr)
        return STATUS_INVALID_PARAMETER;
    if (!fw.ConsumeAllocation("request"))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<CRequest>(fw.NextSerial(), RequestOrigin::DriverMade,
                                            WdfRequestTypeDeviceControlInternal, "driver-made");
    // WdfRequestCancelSentRequest finds the bus through this device, so the target given here
    // should be the one the request is later sent to.
    object->m_device = target != nullptr ? target->m_device : nullptr;
    object->Attach(attributes, target != nullptr ? static_cast<CObject*>(target->m_device) : fw.DriverObject());
    *request = object.get();
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

// Readies a driver-made request for another round. One from above, or one still sent, is refused,
// since its state belongs to someone else.
NTSTATUS WdfRequestReuse(WDFREQUEST request, PWDF_REQUEST_REUSE_PARAMS params)
{
    if (!request->Usable("WdfRequestReuse"))
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->m_origin != RequestOrigin::DriverMade || request->Sent()) {
        FrameworkOf().ReportMisdeed(request->Name() + " reused while it is not the driver's to reuse");
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    request->m_status = params != nullptr ? params->Status : STATUS_SUCCESS;
    request->m_cancelClaimed = false;
    request->m_cancelRoutineCalled = false;
    // WdfRequestSend insists on a formatted request, so each reuse must be followed by a new
    // format call.
    request->m_formatted = false;
    request->m_timedOut = false;
    request->m_cancelled = false;
    return STATUS_SUCCESS;
}

void WdfRequestSetCompletionRoutine(WDFREQUEST request, EVT_WDF_REQUEST_COMPLETION_ROUTINE* routine,
                                    WDFCONTEXT context)
{
    if (!request->Usable("WdfRequestSetCompletionRoutine"))
        return;
    request->m_completionRoutine = routine;
    request->m_completionContext = context;
}

// Copies the result that SentRequestDone stored with the last answer, so it has meaning only after
// the request has come back.
void WdfRequestGetCompletionParams(WDFREQUEST request, PWDF_REQUEST_COMPLETION_PARAMS params)
{
    if (request->Usable("WdfRequestGetCompletionParams"))
        *params = request->m_completionParams;
}

// Stores the control code and the first argument for WdfRequestSend to put in the packet. The
// target and the other two arguments play no part.
NTSTATUS WdfIoTargetFormatRequestForInternalIoctlOthers(WDFIOTARGET, WDFREQUEST request, ULONG ioctlCode,
                                                        WDFMEMORY otherArg1, PWDFMEMORY_OFFSET otherArg1Offset,
                                                        WDFMEMORY, PWDFMEMORY_OFFSET, WDFMEMORY, PWDFMEMORY_OFFSET)
{
    if (!request->Usable("WdfIoTargetFormatRequestForInternalIoctlOthers"))
        return STATUS_INVALID_DEVICE_REQUEST;
    if (request->Sent()) {
        FrameworkOf().ReportMisdeed(request->Name() + " formatted while sent to a target");
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    request->m_formatted = true;
    request->m_formattedIoctl = ioctlCode;
    // Cleared first, so a request formatted again without a first argument does not carry the
    // previous URB along.
    request->m_formattedUrb = nullptr;
    request->m_formattedUrbLength = 0;
    if (otherArg1 != nullptr) {
        const SIZE_T offset = otherArg1Offset != nullptr ? otherArg1Offset->BufferOffset : 0;
        const SIZE_T length = otherArg1Offset != nullptr ? otherArg1Offset->BufferLength : otherArg1->m_size;
        // Testing the offset first keeps the subtraction from wrapping. With 64 bytes and offset
        // 48, a length of 16 fits and 17 is refused.
        if (offset > otherArg1->m_size || length > otherArg1->m_size - offset)
            return STATUS_BUFFER_TOO_SMALL;
        // This points into the memory object and copies nothing, so that object must live until
        // the bus has answered.
        request->m_formattedUrb = otherArg1->m_buffer + offset;
        request->m_formattedUrbLength = length;
    }
    return STATUS_SUCCESS;
}

// Turns a formatted request into a bus packet. FALSE means nothing reached the bus and the
// completion routine will not run. TRUE means the bus took the packet, and its result comes
// through SentRequestDone, possibly before this call returns.
BOOLEAN WdfRequestSend(WDFREQUEST request, WDFIOTARGET target, PWDF_REQUEST_SEND_OPTIONS options)
{
    CFramework& fw = FrameworkOf();
    if (!request->Usable("WdfRequestSend"))
        return FALSE;
    const bool synchronous = options != nullptr && (options->Flags & WDF_REQUEST_SEND_OPTION_SYNCHRONOUS);
    if (synchronous && AtDispatch("synchronous send", request)) {
        request->m_status = STATUS_INVALID_DEVICE_STATE;
        return FALSE;
    }
    if (!request->m_formatted || request->Sent()) {
        fw.ReportMisdeed(request->Name() + (request->Sent() ? " sent twice" : " sent without being formatted"));
        request->m_status = STATUS_INVALID_DEVICE_REQUEST;
        return FALSE;
    }
    NTSTATUS refused = STATUS_SUCCESS;
    ILowerDevice* bus = fw.BusOf(target->m_device);
    // ConsumeSend may refuse with a status of its own. If it does not, refused stays
    // STATUS_SUCCESS, and a missing bus or device is answered with STATUS_INVALID_DEVICE_STATE.
    if (!fw.ConsumeSend(&refused) || bus == nullptr || !fw.Present(target->m_device)) {
        request->m_status = refused != STATUS_SUCCESS ? refused : STATUS_INVALID_DEVICE_STATE;
        return FALSE;
    }
    auto packet = std::make_shared<BusPacket>();
    packet->IoctlCode = request->m_formattedIoctl;
    packet->Urb = static_cast<URB*>(request->m_formattedUrb);
    packet->UrbBufferLength = request->m_formattedUrbLength;
    // The request is held by plain pointer, so it must not be freed before the answer.
    packet->OnComplete = [request, target](BusPacket& done) { SentRequestDone(request, target, done); };
    std::uint64_t timer = 0;
    if (const VirtualMs timeout = TimeoutOf(options)) {
        // A weak pointer keeps the timer from prolonging the packet's life. If the packet is gone
        // or has no OnComplete left, there is nothing to time out.
        std::weak_ptr<BusPacket> weak = packet;
        timer = fw.Clock().After(timeout, [request, weak, bus] {
            auto pending = weak.lock();
            if (pending == nullptr || !pending->OnComplete)
                return;
            request->m_timedOut = true;
            bus->Cancel(pending);
        });
    }
    {
        // The sent state must be in place before Submit, since the bus may answer inside that
        // call. Set afterwards, it would mark an answered request as sent again.
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        request->m_packet = packet;
        request->m_sent = true;
        request->m_timedOut = false;
        request->m_status = STATUS_PENDING;
        request->m_timer = timer;
    }
    bus->Submit(packet);
    // A request from above cancelled before it went down: the bus ends it.
    if (request->m_origin == RequestOrigin::FromAbove && request->m_cancelled)
        bus->Cancel(packet);
    if (synchronous)
        fw.Clock().WaitUntil([request] { return !request->Sent(); });
    return TRUE;
}

// Asks the bus to end the packet. TRUE says that the bus was asked, not that the request is
// finished: the result still arrives through SentRequestDone. FALSE means there was no packet or
// no bus.
BOOLEAN WdfRequestCancelSentRequest(WDFREQUEST request)
{
    CFramework& fw = FrameworkOf();
    if (!request->Usable("WdfRequestCancelSentRequest"))
        return FALSE;
    std::shared_ptr<BusPacket> packet;
    {
        std::lock_guard<std::recursive_mutex> guard(fw.Lock());
        packet = request->m_packet;
    }
    ILowerDevice* bus = fw.BusOf(request->m_device);
    if (packet == nullptr || bus == nullptr)
        return FALSE;
    bus->Cancel(packet);
    return TRUE;
}

// Sends one packet and waits for its answer. It uses no request object, so result and time-out
// flag live in a local record and no completion routine is involved.
NTSTATUS WdfIoTargetSendInternalIoctlOthersSynchronously(WDFIOTARGET target, WDFREQUEST, ULONG ioctlCode,
                                                         PWDF_MEMORY_DESCRIPTOR otherArg1, PWDF_MEMORY_DESCRIPTOR,
                                                         PWDF_MEMORY_DESCRIPTOR, PWDF_REQUEST_SEND_OPTIONS options,
                                                         PULONG_PTR bytesReturned)
{
    CFramework& fw = FrameworkOf();
    if (bytesReturned != nullptr)
        *bytesReturned = 0;
    if (AtDispatch("synchronous send", nullptr))
        return STATUS_INVALID_DEVICE_STATE;
    NTSTATUS refused = STATUS_SUCCESS;
    ILowerDevice* bus = fw.BusOf(target->m_device);
    if (!fw.ConsumeSend(&refused))
        return refused;
    if (bus == nullptr || !fw.Present(target->m_device))
        return STATUS_INVALID_DEVICE_STATE;

    struct Outcome {
        std::atomic<bool> done{false};
        std::atomic<bool> timedOut{false};
        NTSTATUS status = STATUS_PENDING;
    };
    // Shared with the callbacks because the wait can give up before the bus answers. A late answer
    // then writes to this record and not to a stack frame that is gone.
    auto outcome = std::make_shared<Outcome>();
    auto packet = std::make_shared<BusPacket>();
    packet->IoctlCode = ioctlCode;
    if (otherArg1 != nullptr) {
        packet->Urb = static_cast<URB*>(otherArg1->Buffer);
        packet->UrbBufferLength = otherArg1->Length;
    }
    packet->OnComplete = [outcome, &fw](BusPacket& done) {
        // The status is stored before done is set, because the waiting thread reads it as soon as
        // it sees done. As in SentRequestDone, a cancel caused by the timer becomes
        // STATUS_IO_TIMEOUT.
        outcome->status = (outcome->timedOut && done.Status == STATUS_CANCELLED) ? STATUS_IO_TIMEOUT : done.Status;
        outcome->done = true;
        fw.Clock().Notify();
    };
    std::uint64_t timer = 0;
    if (const VirtualMs timeout = TimeoutOf(options)) {
        std::weak_ptr<BusPacket> weak = packet;
        timer = fw.Clock().After(timeout, [outcome, weak, bus] {
            auto pending = weak.lock();
            if (pending == nullptr || !pending->OnComplete)
                return;
            outcome->timedOut = true;
            bus->Cancel(pending);
        });
    }
    bus->Submit(packet);
    const bool finished = fw.Clock().WaitUntil([outcome] { return outcome->done.load(); });
    // An answer that beat the time-out leaves the timer armed, so it is stopped here.
    if (timer != 0)
        fw.Clock().CancelTimer(timer);
    if (!finished) {
        fw.ReportMisdeed("a synchronous send without a time-out waits for an answer that never comes");
        return STATUS_IO_TIMEOUT;
    }
    return outcome->status;
}

NTSTATUS WdfMemoryCreate(PWDF_OBJECT_ATTRIBUTES attributes, POOL_TYPE poolType, ULONG poolTag, SIZE_T bufferSize,
                         WDFMEMORY* memory, PVOID* buffer)
{
    CFramework& fw = FrameworkOf();
    // A paged allocation at dispatch level is reported, but the object is still made.
    if (poolType == PagedPool && CurrentIrql() >= DISPATCH_LEVEL)
        fw.ReportMisdeed("paged memory object of tag " + PoolTagText(poolTag) + " created at dispatch level");
    // A size of 0 fails before ConsumeAllocation is asked, so it uses up no allocation.
    if (bufferSize == 0 || !fw.ConsumeAllocation("memory:" + PoolTagText(poolTag)))
        return STATUS_INSUFFICIENT_RESOURCES;
    auto object = std::make_unique<CMemory>(fw.NextSerial(), poolTag, bufferSize, poolType);
    object->Attach(attributes, fw.DriverObject());
    *memory = object.get();
    if (buffer != nullptr)
        *buffer = object->m_buffer;
    fw.Adopt(std::move(object));
    return STATUS_SUCCESS;
}

PVOID WdfMemoryGetBuffer(WDFMEMORY memory, SIZE_T* bufferSize)
{
    if (memory->Deleted())
        FrameworkOf().ReportMisdeed(memory->Name() + " touched after deletion (WdfMemoryGetBuffer)");
    if (bufferSize != nullptr)
        *bufferSize = memory->m_size;
    return memory->m_buffer;
}

NTSTATUS WdfMemoryCopyFromBuffer(WDFMEMORY destination, SIZE_T destinationOffset, const void* buffer,
                                 SIZE_T numBytesToCopyFrom)
{
    if (destination->Deleted()) {
        FrameworkOf().ReportMisdeed(destination->Name() + " touched after deletion (WdfMemoryCopyFromBuffer)");
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    // Written as a subtraction so that a huge count cannot wrap round. With 16 bytes and offset
    // 12, 4 bytes fit and 5 are refused; offset 16 with 0 bytes is allowed.
    if (destinationOffset > destination->m_size || numBytesToCopyFrom > destination->m_size - destinationOffset)
        return STATUS_BUFFER_TOO_SMALL;
    std::memcpy(destination->m_buffer + destinationOffset, buffer, numBytesToCopyFrom);
    return STATUS_SUCCESS;
}
