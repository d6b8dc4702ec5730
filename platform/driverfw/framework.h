// Stands in for the system around a kernel-mode function driver: the
// Plug and Play and power manager that drives the device through its
// states, the framework's checks, the pool, a virtual clock and the bus
// below the device. Tests own one Framework; the driver sees only wdf.h.
//
//   driverfw::CFramework fw(driverfw::Mode::Deterministic);
//   fw.LoadDriver(DriverEntry);          // runs the driver's entry point
//   fw.AddDevice(bus);                   // device-add (bus: the simulated device)
//   fw.Start();                          // prepare hardware, D0 entry
//   ...I/O through iomgr::CIoManager...
//   fw.Remove();                         // D0 exit, release, removal checks
//   EXPECT_THAT(fw.Misdeeds(), IsEmpty());
//
// What the real framework refuses, or what would corrupt memory on a real
// system, is recorded as a misdeed naming the object: a request completed
// twice, completed while still marked cancellable, unmarked though never
// marked, touched after completion or never completed before its device
// goes; an object deleted twice; a pool block or memory object left when
// the device object goes; a spin lock taken twice by its holder or
// released by another thread; a synchronous send, a wait or paged pool at
// dispatch level (under a spin lock included); a buffered request
// completed with more information than its output length; a request's
// context touched after its completion; a request completed while its
// claimed cancel routine has yet to run (unmarking answered
// STATUS_CANCELLED); a request marked cancellable twice.
//
// It is never kinder than the system: pool and memory objects come back
// dirty, threaded completions overlap, sleep, stop and removal follow the
// framework's order (the queue's stop callback before the device leaves
// D0), a bus may complete a cancelled request inside the cancel call, closing a handle leaves the driver's requests to its
// cleanup callback, and a device object outlives its removal until its
// last handle is closed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/driverfw/usb.h"
#include "platform/driverfw/wdf.h"

namespace driverfw {

enum class Mode {
    // Completions, device answers and time run only when a test (or a
    // synchronous wait) pumps them, so an interleaving can be replayed.
    Deterministic,
    // Completions run on worker threads, like deferred procedure calls on
    // several processors: two completions may run at the same time.
    Threaded,
};

// Virtual time in milliseconds; nothing sleeps for real.
using VirtualMs = std::uint64_t;

class CScheduler {
public:
    explicit CScheduler(Mode mode);
    ~CScheduler();
    CScheduler(const CScheduler&) = delete;
    CScheduler& operator=(const CScheduler&) = delete;

    Mode GetMode() const { return m_mode; }

    // Queues work that runs at dispatch level (a completion, a device answer).
    void Post(std::function<void()> work);
    // Runs work when the virtual clock reaches now + delay. Returns an id
    // for CancelTimer.
    std::uint64_t After(VirtualMs delay, std::function<void()> work);
    void CancelTimer(std::uint64_t id);

    VirtualMs Now() const;
    // Moves the clock on, firing the timers due on the way and running the
    // work they and anything else queued.
    void Advance(VirtualMs delay);
    // Deterministic: runs queued work until none is left (timers stay).
    // Threaded: waits until the worker is idle.
    void RunPending();
    // Waits until done() holds. Deterministic: runs queued work and, when
    // none is left, jumps the clock to the next timer; false when nothing
    // is left that could make done() true. Threaded: blocks.
    bool WaitUntil(const std::function<bool()>& done);
    // Wakes threaded waiters after a state change they may wait for.
    void Notify();

private:
    struct Timer {
        VirtualMs due;
        std::uint64_t id;
        std::function<void()> work;
    };
    bool RunOne(std::unique_lock<std::mutex>& lock);
    bool FireNextTimer(std::unique_lock<std::mutex>& lock, VirtualMs limit);
    void Worker();

    const Mode m_mode;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_work;
    std::vector<Timer> m_timers;
    std::uint64_t m_nextTimer = 1;
    VirtualMs m_now = 0;
    int m_running = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

// A request travelling below the driver: what the bus driver receives.
struct BusPacket {
    ULONG IoctlCode = 0;
    URB* Urb = nullptr;          // IOCTL_INTERNAL_USB_SUBMIT_URB only
    SIZE_T UrbBufferLength = 0;  // the buffer the sender passed the URB in
    NTSTATUS Status = STATUS_PENDING;
    std::function<void(BusPacket&)> OnComplete;
};

// The bus driver below the device's default I/O target.
class ILowerDevice {
public:
    virtual ~ILowerDevice() = default;
    // Takes a packet; completes it later through Framework::CompletePacket,
    // or at once for requests that need no bus time.
    virtual void Submit(const std::shared_ptr<BusPacket>& packet) = 0;
    // Asked to end a pending packet early (time-out or cancel of the
    // sender's request); a packet already completed is left alone.
    virtual void Cancel(const std::shared_ptr<BusPacket>& packet) = 0;
    // Surprise removal: everything pending fails, later packets too.
    virtual void Unplug() = 0;
    // Text of the device's instance, used in its interface path.
    virtual std::string InstanceId() const = 0;
};

enum class PowerState { Off, D0, D3 };

using DriverEntryRoutine = NTSTATUS (*)(PDRIVER_OBJECT, PUNICODE_STRING);

class CFramework {
public:
    explicit CFramework(Mode mode = Mode::Deterministic);
    ~CFramework();
    CFramework(const CFramework&) = delete;
    CFramework& operator=(const CFramework&) = delete;

    CScheduler& Clock() { return m_scheduler; }

    // What the system answers the driver's entry point.
    void SetSystemVersion(ULONG major, ULONG minor) { m_osMajor = major, m_osMinor = minor; }
    // What the pool-zeroing query answers. Blocks come back filled with a
    // pattern either way, unless the caller asked for a zeroed one: the
    // query says how the system treats memory, not what an allocation
    // returns.
    void SetPoolZeroing(bool zeroes) { m_poolZeroing = zeroes; }
    bool PoolZeroing() const { return m_poolZeroing; }
    // Whether the pool-zeroing query routine exists at all.
    void SetQueryRoutinePresent(bool present) { m_queryRoutinePresent = present; }
    bool QueryRoutinePresent() const { return m_queryRoutinePresent; }
    void SystemVersion(ULONG* major, ULONG* minor) const { *major = m_osMajor, *minor = m_osMinor; }

    NTSTATUS LoadDriver(DriverEntryRoutine entry);
    // Device-add for a device on the given bus; the device's number is
    // its position in the order of adding (0 first).
    NTSTATUS AddDevice(ILowerDevice& bus);
    std::size_t DeviceCount() const { return m_nodes.size(); }
    // Plug and Play and power, in the system's order.
    NTSTATUS Start(std::size_t device = 0);   // prepare hardware, D0 entry, interface on
    // Hold new I/O, the queue's stop callback (suspend) for each request the
    // driver owns, wait for them, D0 exit (D3).
    void Sleep(std::size_t device = 0);
    NTSTATUS Wake(std::size_t device = 0);    // D0 entry, held I/O delivered
    // Stop and removal in the framework's order for a power-managed queue:
    // new requests are held, the requests the driver owns get the queue's
    // stop callback (suspend for a stop, purge at removal, where its
    // cancellable ones are cancelled first) and are waited for; only then
    // does the device leave D0 (D3 final) and release its hardware.
    void Stop(std::size_t device = 0);
    // Stop when started, then the removal checks. The device object itself
    // (and the leak checks) waits until the last open handle is closed.
    void Remove(std::size_t device = 0);
    void SurpriseRemove(std::size_t device = 0); // bus unplugged, then as Remove
    PowerState Power(std::size_t device = 0) const;
    bool Started(std::size_t device = 0) const;
    WDFDEVICE DeviceHandle(std::size_t device = 0) const;
    // Virtual time the last Sleep or Stop of the device spent waiting for
    // the I/O the driver still owned.
    VirtualMs LastPowerDownHeld(std::size_t device = 0) const;

    // Misdeeds so far, in order; each names the object.
    std::vector<std::string> Misdeeds() const;
    void ClearMisdeeds();
    void ReportMisdeed(const std::string& text);

    // Accounting. Keys: "pool:ZD00" (any tag), "memory:ZD01", "request",
    // "spinlock", "queue", "device", "usbdevice", "interface", "config-request".
    std::size_t Live(const std::string& key) const;
    std::size_t Allocations(const std::string& key) const;
    // Fault injection: the n-th allocation of the key from now (1 = next) fails.
    void FailAllocation(const std::string& key, std::size_t nth);
    // The n-th send from now (1 = next) is refused with the status.
    void RefuseSend(std::size_t nth, NTSTATUS status);
    POOL_TYPE LastPoolType(ULONG tag) const;

    // Cancel routines are called at once by default. Deferred, a cancel
    // claims the routine (the request counts as cancelled, unmarking it
    // answers STATUS_CANCELLED) but the call waits for RunDeferredCancels,
    // so a test can put a completion between the two.
    void DeferCancelRoutines(bool defer);
    std::size_t RunDeferredCancels();

    // Debug output the driver printed.
    std::string DebugOutput() const;
    void ClearDebugOutput();

    // --- used by the stand-in's own parts (wdf calls, the I/O manager, the bus) ---
    static CFramework& Current();
    std::recursive_mutex& Lock() { return m_lock; }
    void CompletePacket(const std::shared_ptr<BusPacket>& packet, NTSTATUS status);
    // Completes the packet on the calling thread, at once: a lower driver's
    // cancel routine may complete the request inside its sender's cancel.
    void CompletePacketNow(const std::shared_ptr<BusPacket>& packet, NTSTATUS status);
    bool ConsumeAllocation(const std::string& key);
    bool ConsumeSend(NTSTATUS* status);
    void CountLive(const std::string& key, int delta);
    PVOID PoolAllocate(POOL_TYPE type, SIZE_T size, ULONG tag, const char* what, bool zeroed = false);
    void PoolFree(PVOID block, const ULONG* tag);
    void AppendDebug(const std::string& text);
    CDriver* DriverObject() const { return m_driver; }
    void Adopt(std::unique_ptr<CObject> object);
    void Retire(CObject* object);
    int NextSerial() { return ++m_serial; }
    void DeviceCreated(CDevice* device) { m_creating = device; }
    // Interface paths of the started devices that registered the class, and
    // the device behind a path (nullptr when none is present).
    std::vector<std::string> InterfacePaths(const GUID& interfaceClass) const;
    CDevice* DeviceOfPath(const std::string& path, std::string* rest) const;
    bool Present(const CDevice* device) const;
    // A handle of a removed device closed: the device object goes with the
    // last one.
    void FileClosed(CDevice* device);
    // Calls a claimed cancel routine, now or when deferred cancels run.
    void CallCancelRoutine(CRequest* request, EVT_WDF_REQUEST_CANCEL* routine);
    // True while the device's power-managed queue holds new requests.
    bool Holding(const CDevice* device) const;
    // Requests from above that the driver owns, for the power-down wait and
    // the removal checks.
    void TrackInFlight(CRequest* request, bool add);
    ILowerDevice* BusOf(const CDevice* device) const;

private:
    struct Node {
        ILowerDevice* bus = nullptr;
        CDevice* device = nullptr;
        PowerState power = PowerState::Off;
        bool started = false;
        bool removed = false;
        bool deleted = false; // the device object is gone (after its last handle)
        std::vector<std::pair<GUID, std::string>> paths; // interface paths, made at the first start
        VirtualMs powerDownHeld = 0;
        std::vector<CRequest*> inFlight;
        // Their count, for waiters that must not take the framework lock.
        std::shared_ptr<std::atomic<std::size_t>> inFlightCount = std::make_shared<std::atomic<std::size_t>>(0);
    };
    Node& NodeAt(std::size_t device);
    const Node* NodeOf(const CDevice* device) const;
    void DeliverHeld(Node& node);
    void FailHeld(Node& node, NTSTATUS status);
    bool WaitForInFlight(Node& node);
    void PowerDown(Node& node, WDF_POWER_DEVICE_STATE target, bool purge);
    void StopOwned(Node& node, ULONG action);
    void ReleaseAndRemove(Node& node);
    void RemovalChecks(Node& node);
    void CancelCancellable(Node& node);
    void NamePaths(std::size_t index);
    void FinalDelete(Node& node);

    CScheduler m_scheduler;
    mutable std::recursive_mutex m_lock;
    std::vector<std::string> m_misdeeds;
    std::string m_debug;
    std::map<std::string, std::size_t> m_live;
    std::map<std::string, std::size_t> m_allocations;
    std::map<std::string, std::vector<std::size_t>> m_failAt;
    std::vector<std::pair<std::size_t, NTSTATUS>> m_refuseAt;
    std::size_t m_sends = 0;
    struct PoolBlock {
        ULONG tag;
        SIZE_T size;
        std::string what;
    };
    std::map<PVOID, PoolBlock> m_pool;
    std::map<ULONG, POOL_TYPE> m_lastPoolType;
    std::map<CObject*, std::unique_ptr<CObject>> m_objects;
    std::deque<std::unique_ptr<CObject>> m_retired;
    std::vector<Node> m_nodes;
    std::map<std::string, std::size_t> m_pathIndex; // lower-case interface path -> node
    bool m_deferCancels = false;
    std::vector<std::pair<CRequest*, EVT_WDF_REQUEST_CANCEL*>> m_deferredCancels;
    ULONG m_osMajor = 10, m_osMinor = 0;
    bool m_poolZeroing = true;
    bool m_queryRoutinePresent = true;
    int m_serial = 0;
    CDriver* m_driver = nullptr;
    CDevice* m_creating = nullptr;
};

std::string PoolTagText(ULONG tag);

} // namespace driverfw
