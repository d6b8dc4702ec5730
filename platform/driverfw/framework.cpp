/*
 * Plays the part of the Windows driver framework for a driver: it loads the driver, adds devices,
 * takes them through start, sleep, stop and removal, and records what the driver does wrong as
 * misdeeds. Each device has a Node, addressed by its index. Requests are held until the device is
 * in D0, and a power-down waits for those in flight before the D0 exit. Removal ends in
 * RemovalChecks, and FinalDelete follows once no file is open. m_lock guards the request, object
 * and pool lists; driver callbacks work on copies taken under it and run after its release.
 */
#include "platform/driverfw/framework.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/driverfw/irql.h"
#include "platform/driverfw/objects.h"

struct DRIVER_OBJECT {
    int unused;
};

namespace driverfw {

namespace {
// The framework constructed last. Current() dereferences it unchecked, so a framework must exist
// before code relies on it.
CFramework* g_current = nullptr;

// How many deleted objects stay readable, so that a late touch through a
// stale handle is reported instead of reading freed memory.
constexpr std::size_t QUARANTINE = 8192;

std::string GuidText(const GUID& g)
{
    // The text takes 38 characters, 32 digits with four hyphens and two braces, plus the
    // terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

// The lowest byte comes first, so 0x31676154 reads "Tag1". Bytes outside printable ASCII show as
// "?".
std::string PoolTagText(ULONG tag)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

CFramework::CFramework(Mode mode) : m_scheduler(mode) { g_current = this; }

// Removal can post work, so the scheduler runs what is pending while g_current still points here.
CFramework::~CFramework()
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (!m_nodes[i].removed)
            Remove(i);
    m_scheduler.RunPending();
    if (g_current == this)
        g_current = nullptr;
}

CFramework& CFramework::Current() { return *g_current; }

// Runs the driver's entry at passive level. AddDevice fails until Adopt has stored a driver object
// in m_driver.
NTSTATUS CFramework::LoadDriver(DriverEntryRoutine entry)
{
    static DRIVER_OBJECT driverObject{};
    UNICODE_STRING registryPath;
    RtlInitUnicodeString(&registryPath, u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\driver");
    CIrqlScope passive(PASSIVE_LEVEL);
    return entry(&driverObject, &registryPath);
}

NTSTATUS CFramework::AddDevice(ILowerDevice& bus)
{
    if (m_driver == nullptr || m_driver->m_config.EvtDriverDeviceAdd == nullptr) {
        ReportMisdeed("device added without a driver object and its device-add callback");
        return STATUS_INVALID_DEVICE_STATE;
    }
    // The device made during the callback comes back through m_creating. It is cleared before and
    // after, so that a device from an earlier add cannot be taken for this one.
    m_creating = nullptr;
    CDeviceInit init;
    NTSTATUS status;
    {
        CIrqlScope passive(PASSIVE_LEVEL);
        status = m_driver->m_config.EvtDriverDeviceAdd(m_driver, &init);
    }
    Node node;
    node.bus = &bus;
    node.device = m_creating;
    m_creating = nullptr;
    if (!NT_SUCCESS(status)) {
        // The system deletes a device whose add failed.
        if (node.device != nullptr)
            node.device->DeleteTree();
        return status;
    }
    if (node.device == nullptr) {
        ReportMisdeed("device-add reported success without creating a device");
        return STATUS_INVALID_DEVICE_STATE;
    }
    // Only a successful add gets a node, so indexes follow the order of successful adds. Removal
    // marks a node and leaves it in place, which keeps the other indexes valid.
    m_nodes.push_back(node);
    return STATUS_SUCCESS;
}

// An index outside the list throws std::out_of_range.
CFramework::Node& CFramework::NodeAt(std::size_t device) { return m_nodes.at(device); }

const CFramework::Node* CFramework::NodeOf(const CDevice* device) const
{
    for (const Node& node : m_nodes)
        if (node.device == device)
            return &node;
    return nullptr;
}

PowerState CFramework::Power(std::size_t device) const { return m_nodes.at(device).power; }
bool CFramework::Started(std::size_t device) const { return m_nodes.at(device).started; }
WDFDEVICE CFramework::DeviceHandle(std::size_t device) const { return m_nodes.at(device).device; }
VirtualMs CFramework::LastPowerDownHeld(std::size_t device) const { return m_nodes.at(device).powerDownHeld; }

// Prepares the hardware, enters D0, then names the interface paths and delivers what was held
// meanwhile. A missing callback counts as success. A device that has been removed cannot start
// again, but a stopped one can.
NTSTATUS CFramework::Start(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.removed || node.started)
        return STATUS_INVALID_DEVICE_STATE;
    const auto& pnp = node.device->m_init.m_pnp;
    CIrqlScope passive(PASSIVE_LEVEL);
    NTSTATUS status =
        pnp.EvtDevicePrepareHardware ? pnp.EvtDevicePrepareHardware(node.device, nullptr, nullptr) : STATUS_SUCCESS;
    if (!NT_SUCCESS(status)) {
        // A device that fails to start is removed; what the driver made on
        // the way must be gone by then.
        node.removed = true;
        RemovalChecks(node);
        return status;
    }
    status = pnp.EvtDeviceD0Entry ? pnp.EvtDeviceD0Entry(node.device, WdfPowerDeviceD3Final) : STATUS_SUCCESS;
    if (!NT_SUCCESS(status)) {
        // The hardware is already prepared at this point, so the release callback runs here,
        // unlike in the branch above.
        ReleaseAndRemove(node);
        return status;
    }
    // Power must read D0 before DeliverHeld runs, because Holding stays true until then.
    node.power = PowerState::D0;
    node.started = true;
    NamePaths(index);
    DeliverHeld(node);
    return STATUS_SUCCESS;
}

// Waits until the node's in-flight counter is 0; TrackInFlight refreshes it and wakes the
// scheduler when a request leaves. The time held is virtual: a wait from 100 to 350 records 250.
// False means requests were still left.
bool CFramework::WaitForInFlight(Node& node)
{
    const VirtualMs before = m_scheduler.Now();
    const auto count = node.inFlightCount;
    const bool drained = m_scheduler.WaitUntil([count] { return count->load() == 0; });
    node.powerDownHeld = m_scheduler.Now() - before;
    return drained;
}

void CFramework::Sleep(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.power != PowerState::D0)
        return;
    // The power-managed queue holds new requests from here on, stops the
    // ones the driver owns and waits for them before leaving D0.
    node.power = PowerState::D3;
    StopOwned(node, WdfRequestStopActionSuspend);
    if (!WaitForInFlight(node)) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (CRequest* request : node.inFlight)
            m_misdeeds.push_back("power-down waits forever for " + request->Name());
    }
    // The D0 exit runs even if the wait failed and the misdeeds were recorded. node.started stays
    // set, which is what Wake tests.
    CIrqlScope passive(PASSIVE_LEVEL);
    if (node.device->m_init.m_pnp.EvtDeviceD0Exit)
        node.device->m_init.m_pnp.EvtDeviceD0Exit(node.device, WdfPowerDeviceD3);
}

NTSTATUS CFramework::Wake(std::size_t index)
{
    Node& node = NodeAt(index);
    if (!node.started || node.power != PowerState::D3)
        return STATUS_INVALID_DEVICE_STATE;
    CIrqlScope passive(PASSIVE_LEVEL);
    const auto& pnp = node.device->m_init.m_pnp;
    const NTSTATUS status = pnp.EvtDeviceD0Entry ? pnp.EvtDeviceD0Entry(node.device, WdfPowerDeviceD3) : STATUS_SUCCESS;
    // A failed D0 entry leaves the device in D3 with its requests still held, so Wake may be
    // called again.
    if (!NT_SUCCESS(status))
        return status;
    node.power = PowerState::D0;
    DeliverHeld(node);
    return STATUS_SUCCESS;
}

// Removal purges the queue: every request the driver owns and has marked
// cancellable gets its cancel routine.
void CFramework::CancelCancellable(Node& node)
{
    // Collected under the lock and cancelled after it, since a cancel routine may complete its
    // request and so change node.inFlight during the walk.
    std::vector<CRequest*> cancellable;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (CRequest* request : node.inFlight)
            if (request->m_cancelRoutine != nullptr)
                cancellable.push_back(request);
    }
    for (CRequest* request : cancellable)
        CancelFromAbove(request);
}

// Stop and removal: the power-managed queue holds new requests and stops
// the ones the driver owns (its stop callback, at removal also the cancel
// routines); the device leaves D0 only when none is left, then releases
// its hardware. A driver that counts on its D0 exit to end a request waits
// forever here, as it would on the real framework.
void CFramework::PowerDown(Node& node, WDF_POWER_DEVICE_STATE target, bool purge)
{
    // Remembered because power goes to Off at once to hold new requests. A device already in D3
    // has had its D0 exit and gets no second one.
    const bool wasInD0 = node.power == PowerState::D0;
    node.power = PowerState::Off;
    node.started = false;
    if (purge)
        CancelCancellable(node);
    StopOwned(node, purge ? WdfRequestStopActionPurge : WdfRequestStopActionSuspend);
    if (!WaitForInFlight(node)) {
        std::vector<CRequest*> stuck;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            stuck = node.inFlight;
        }
        // A removal cannot wait for ever: what is stuck is ended here, before
        // the D0 exit, so a driver that counted on that exit is caught.
        for (CRequest* request : stuck) {
            ReportMisdeed(request->Name() + (purge ? " never completed before its device went"
                                                   : " keeps the power-down waiting for ever"));
            // A plain stop only reports the request and leaves it in flight; a removal also ends
            // it.
            if (purge)
                CompleteFromAbove(request, STATUS_CANCELLED, 0);
        }
    }
    CIrqlScope passive(PASSIVE_LEVEL);
    if (wasInD0 && node.device->m_init.m_pnp.EvtDeviceD0Exit)
        node.device->m_init.m_pnp.EvtDeviceD0Exit(node.device, target);
    if (node.device->m_init.m_pnp.EvtDeviceReleaseHardware)
        node.device->m_init.m_pnp.EvtDeviceReleaseHardware(node.device, nullptr);
}

// The queue's stop callback for each request the driver owns, with the
// cancellable flag where the request is marked so. The framework holds the
// request through the call, so the callback may read it even when a
// completion on another processor ends it meanwhile.
void CFramework::StopOwned(Node& node, ULONG action)
{
    CQueue* queue = node.device->m_defaultQueue;
    if (queue == nullptr || queue->m_config.EvtIoStop == nullptr)
        return;
    std::vector<CRequest*> owned;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        owned = node.inFlight;
    }
    for (CRequest* request : owned) {
        ULONG flags = action;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // An earlier stop callback or another processor may have completed this request since
            // the list was copied.
            if (request->m_completed)
                continue;
            ++request->m_frameworkHolds;
            if (request->m_cancelRoutine != nullptr)
                flags |= WdfRequestStopRequestCancelable;
        }
        {
            CIrqlScope dispatch(DISPATCH_LEVEL);
            queue->m_config.EvtIoStop(queue, request, flags);
        }
        --request->m_frameworkHolds;
    }
}

// Powers the device down without marking it removed, so Start can bring it back with the paths it
// got the first time. Stopping a device that is already off does nothing.
void CFramework::Stop(std::size_t index)
{
    Node& node = NodeAt(index);
    if (!node.started && node.power == PowerState::Off)
        return;
    PowerDown(node, WdfPowerDeviceD3Final, false);
}

// For a device whose D0 entry failed: it never reached D0, so only the hardware release is called,
// with no D0 exit.
void CFramework::ReleaseAndRemove(Node& node)
{
    CIrqlScope passive(PASSIVE_LEVEL);
    if (node.device->m_init.m_pnp.EvtDeviceReleaseHardware)
        node.device->m_init.m_pnp.EvtDeviceReleaseHardware(node.device, nullptr);
    node.removed = true;
    RemovalChecks(node);
}

void CFramework::Remove(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.removed)
        return;
    // A device that was never started, or was stopped before, has nothing to power down and goes
    // straight to the checks.
    if (node.started || node.power != PowerState::Off)
        PowerDown(node, WdfPowerDeviceD3Final, true);
    node.removed = true;
    RemovalChecks(node);
}

void CFramework::SurpriseRemove(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.removed)
        return;
    // The bus goes first, so the driver's callbacks during the removal already face an unplugged
    // device.
    node.bus->Unplug();
    Remove(index);
}

void CFramework::DeliverHeld(Node& node)
{
    CQueue* queue = node.device->m_defaultQueue;
    if (queue == nullptr)
        return;
    std::vector<CRequest*> held;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The swap empties m_held before dispatching. A request that is held again goes into the
        // emptied list, not into the one being walked.
        held.swap(queue->m_held);
    }
    for (CRequest* request : held)
        DispatchToQueue(node.device, request);
}

void CFramework::FailHeld(Node& node, NTSTATUS status)
{
    CQueue* queue = node.device->m_defaultQueue;
    if (queue == nullptr)
        return;
    std::vector<CRequest*> held;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        held.swap(queue->m_held);
    }
    // Held requests are completed with the given status instead of being dispatched to the queue.
    for (CRequest* request : held)
        CompleteFromAbove(request, status, 0);
}

// Ends every request still tied to the device and then deletes it, unless a file is open. In that
// case FileClosed finishes the work later.
void CFramework::RemovalChecks(Node& node)
{
    // The held requests go first; what is in flight afterwards is what the driver took and did not
    // complete.
    FailHeld(node, STATUS_DELETE_PENDING);
    std::vector<CRequest*> stranded;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        stranded = node.inFlight;
    }
    for (CRequest* request : stranded) {
        ReportMisdeed(request->Name() + " never completed before its device went");
        CompleteFromAbove(request, STATUS_CANCELLED, 0);
    }
    // Handles still open keep the device object: their close callbacks
    // run when they are closed, and the device goes with the last one.
    bool filesOpen = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (const CObject* child : node.device->m_children)
            filesOpen = filesOpen || (child->Kind() == ObjectKind::FileObject && !child->Deleted());
    }
    if (!filesOpen)
        FinalDelete(node);
}

// The second half of a removal that found files open. A file object counts as open until Deleted()
// is true, so the closing one must be marked before this call. With two files open, closing the
// first changes nothing and closing the second deletes the device.
void CFramework::FileClosed(CDevice* device)
{
    Node* found = nullptr;
    bool filesOpen = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (Node& node : m_nodes)
            if (node.device == device)
                found = &node;
        // Closing a file on a device that is still present, or already finally deleted, must not
        // delete it.
        if (found == nullptr || !found->removed || found->deleted)
            return;
        for (const CObject* child : device->m_children)
            filesOpen = filesOpen || (child->Kind() == ObjectKind::FileObject && !child->Deleted());
    }
    if (!filesOpen)
        FinalDelete(*found);
}

void CFramework::FinalDelete(Node& node)
{
    // Set before pending work runs, so that a file closed by that work does not start a second
    // final delete through FileClosed.
    node.deleted = true;
    // Completion routines still running on other processors may free what
    // they hold after completing their request; the checks come after them.
    if (m_scheduler.GetMode() == Mode::Threaded)
        m_scheduler.RunPending();
    std::vector<CObject*> leaked;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (auto& [object, owner] : m_objects) {
            if (object->Deleted())
                continue;
            // Tagged memory whose parent is this device is no leak, because it goes with the
            // device's own tree below.
            if (object->Kind() == ObjectKind::Memory && object->m_parent != node.device) {
                auto* memory = static_cast<CMemory*>(object);
                if (memory->m_tag != 0)
                    leaked.push_back(object);
            }
            // Requests the driver made itself must be deleted by now, whatever their parent is.
            if (object->Kind() == ObjectKind::Request &&
                static_cast<CRequest*>(object)->m_origin == RequestOrigin::DriverMade)
                leaked.push_back(object);
        }
    }
    for (CObject* object : leaked)
        ReportMisdeed(object->Name() + " not freed by device removal");

    // A pool block records no device, so blocks are judged only when no other device is left. With
    // two devices, the first removal reports none.
    const bool lastDevice =
        std::all_of(m_nodes.begin(), m_nodes.end(), [&node](const Node& n) { return &n == &node || n.deleted; });
    if (lastDevice) {
        std::vector<std::pair<PVOID, PoolBlock>> blocks;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            blocks.assign(m_pool.begin(), m_pool.end());
        }
        // Walks a copy because PoolFree erases from m_pool. The null tag skips the tag comparison.
        for (const auto& [block, info] : blocks) {
            ReportMisdeed(info.what + " of tag " + PoolTagText(info.tag) + " (" + std::to_string(info.size) +
                          " bytes) not freed by device removal");
            PoolFree(block, nullptr);
        }
    }
    // The leaks were reported first, while their names were intact. Deleting one tree may also
    // delete another object in this list, hence the test before each.
    for (CObject* object : leaked)
        if (!object->Deleted())
            object->DeleteTree();
    node.device->DeleteTree();
    m_scheduler.Notify();
}

std::vector<std::string> CFramework::Misdeeds() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_misdeeds;
}

void CFramework::ClearMisdeeds()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_misdeeds.clear();
}

void CFramework::ReportMisdeed(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_misdeeds.push_back(text);
}

// A key without a colon also sums its group: "pool" adds up "pool:Tag1" and "pool:Tag2", while
// "pool:Tag1" matches itself alone.
std::size_t CFramework::Live(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    std::size_t total = 0;
    for (const auto& [k, n] : m_live)
        if (k == key || (key.find(':') == std::string::npos && k.rfind(key + ":", 0) == 0))
            total += n;
    return total;
}

// Counts attempts, including those that FailAllocation made fail, and does not go down when
// something is freed.
std::size_t CFramework::Allocations(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto it = m_allocations.find(key);
    return it == m_allocations.end() ? 0 : it->second;
}

// nth counts from now on: after three allocations of this key, nth 1 makes the fourth fail.
// Several failures may be planned for one key.
void CFramework::FailAllocation(const std::string& key, std::size_t nth)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_failAt[key].push_back(m_allocations[key] + nth);
}

// Works like FailAllocation, but with a single count over the sends of all devices.
void CFramework::RefuseSend(std::size_t nth, NTSTATUS status)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_refuseAt.emplace_back(m_sends + nth, status);
}

bool CFramework::ConsumeAllocation(const std::string& key)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Counted before the lookup, so the first attempt has index 1, in step with the sum
    // FailAllocation stores.
    const std::size_t index = ++m_allocations[key];
    auto it = m_failAt.find(key);
    if (it == m_failAt.end())
        return true;
    auto hit = std::find(it->second.begin(), it->second.end(), index);
    if (hit == it->second.end())
        return true;
    // A planned failure is used up when it strikes; later attempts succeed unless they are planned
    // too.
    it->second.erase(hit);
    return false;
}

// On false the caller must fail the send with *status; on true *status is left untouched.
bool CFramework::ConsumeSend(NTSTATUS* status)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::size_t index = ++m_sends;
    for (auto it = m_refuseAt.begin(); it != m_refuseAt.end(); ++it) {
        if (it->first == index) {
            *status = it->second;
            m_refuseAt.erase(it);
            return false;
        }
    }
    return true;
}

void CFramework::CountLive(const std::string& key, int delta)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_live[key] += delta;
}

// A tag that was never allocated also gives NonPagedPool, so this alone does not prove that an
// allocation took place.
POOL_TYPE CFramework::LastPoolType(ULONG tag) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto it = m_lastPoolType.find(tag);
    return it == m_lastPoolType.end() ? NonPagedPool : it->second;
}

PVOID CFramework::PoolAllocate(POOL_TYPE type, SIZE_T size, ULONG tag, const char* what, bool zeroed)
{
    const std::string key = "pool:" + PoolTagText(tag);
    if (type == PagedPool && CurrentIrql() >= DISPATCH_LEVEL)
        ReportMisdeed(std::string("paged ") + what + " of tag " + PoolTagText(tag) + " allocated at dispatch level");
    // A planned failure has been counted as an attempt but leaves no block and no live count
    // behind.
    if (!ConsumeAllocation(key))
        return nullptr;
    // A request for 0 bytes still gets one byte, while the recorded size stays 0.
    auto* block = new UCHAR[size == 0 ? 1 : size];
    // Memory not asked to be zeroed is filled with a non-zero pattern, so a driver that counts on
    // zeros does not find them by luck.
    std::memset(block, zeroed ? 0 : 0xA5, size == 0 ? 1 : size);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pool[block] = {tag, size, what};
    m_lastPoolType[tag] = type;
    m_live[key] += 1;
    return block;
}

void CFramework::PoolFree(PVOID block, const ULONG* tag)
{
    if (block == nullptr) {
        ReportMisdeed("a null pool block freed");
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        const auto it = m_pool.find(block);
        if (it == m_pool.end()) {
            m_misdeeds.push_back("a pool block freed twice or never allocated");
            return;
        }
        // A wrong tag is reported, yet the block is freed all the same. The live count goes down
        // under the tag it was allocated with, which keeps the counts balanced.
        if (tag != nullptr && *tag != it->second.tag)
            m_misdeeds.push_back("pool block of tag " + PoolTagText(it->second.tag) + " freed with tag " +
                                PoolTagText(*tag));
        m_live["pool:" + PoolTagText(it->second.tag)] -= 1;
        m_pool.erase(it);
    }
    // The entry is gone before the memory is, so a second free of this address finds no block
    // until the address is handed out again.
    delete[] static_cast<UCHAR*>(block);
}

// Turning deferral off does not run what has piled up; that takes a call to RunDeferredCancels.
void CFramework::DeferCancelRoutines(bool defer)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_deferCancels = defer;
}

// While deferral is on, the call is queued and m_cancelRoutineCalled stays unset. The flag is set
// just before the routine really runs, here or in RunDeferredCancels.
void CFramework::CallCancelRoutine(CRequest* request, EVT_WDF_REQUEST_CANCEL* routine)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_deferCancels) {
            m_deferredCancels.emplace_back(request, routine);
            return;
        }
        request->m_cancelRoutineCalled = true;
    }
    CIrqlScope dispatch(DISPATCH_LEVEL);
    routine(request);
}

// Runs the queued routines in the order they were deferred and returns their number. One that is
// deferred during the run waits for the next call.
std::size_t CFramework::RunDeferredCancels()
{
    std::vector<std::pair<CRequest*, EVT_WDF_REQUEST_CANCEL*>> due;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        due.swap(m_deferredCancels);
    }
    for (const auto& [request, routine] : due) {
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            request->m_cancelRoutineCalled = true;
        }
        CIrqlScope dispatch(DISPATCH_LEVEL);
        routine(request);
    }
    return due.size();
}

std::string CFramework::DebugOutput() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_debug;
}

void CFramework::ClearDebugOutput()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_debug.clear();
}

void CFramework::AppendDebug(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_debug += text;
}

void CFramework::Adopt(std::unique_ptr<CObject> object)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (object->Kind() == ObjectKind::Driver)
        m_driver = static_cast<CDriver*>(object.get());
    // The address is taken before the move empties the pointer; it is the key by which Retire
    // finds the object.
    CObject* key = object.get();
    m_objects[key] = std::move(object);
}

// Moves a deleted object out of the live map into the quarantine. Beyond 8192 entries the oldest
// is freed, and from then on its handle must not be touched. An object that is not in the map is
// ignored.
void CFramework::Retire(CObject* object)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_objects.find(object);
    if (it == m_objects.end())
        return;
    m_retired.push_back(std::move(it->second));
    m_objects.erase(it);
    if (m_retired.size() > QUARANTINE)
        m_retired.pop_front();
}

// A device's interface paths are made once, when it first starts; opens
// find their device by the lower-case path, as the system's name lookup
// does, whatever the number of devices.
void CFramework::NamePaths(std::size_t index)
{
    Node& node = m_nodes[index];
    if (!node.paths.empty())
        return;
    for (const GUID& g : node.device->m_interfaces) {
        node.paths.emplace_back(g, "\\\\?\\usb#" + node.bus->InstanceId() + "#" + GuidText(g));
        // The stored path keeps its spelling and only the key is lowered. DeviceOfPath must lower
        // its text the same way to find it.
        m_pathIndex[Lower(node.paths.back().second)] = index;
    }
}

// Lists devices that are started and present. A sleeping device is included, because Sleep leaves
// started set.
std::vector<std::string> CFramework::InterfacePaths(const GUID& interfaceClass) const
{
    std::vector<std::string> paths;
    for (const Node& node : m_nodes) {
        if (!node.started || node.removed)
            continue;
        for (const auto& [g, path] : node.paths)
            if (g == interfaceClass)
                paths.push_back(path);
    }
    return paths;
}

CDevice* CFramework::DeviceOfPath(const std::string& path, std::string* rest) const
{
    // The interface path has no backslash after its "\\?\" start; a file
    // name inside the device follows from the next one.
    constexpr std::size_t START = 4;
    // For a path ending in "\pipe0" after the interface part, end is that backslash and *rest
    // becomes "\pipe0". Without one, end is npos, the whole path is looked up and *rest is empty.
    // *rest is written only when a device is found.
    const std::size_t end = path.size() > START ? path.find('\\', START) : std::string::npos;
    const auto it = m_pathIndex.find(Lower(path.substr(0, end)));
    if (it == m_pathIndex.end())
        return nullptr;
    const Node& node = m_nodes[it->second];
    // The index keeps its entries after a stop or removal, so the device's state has to be tested
    // as well.
    if (!node.started || node.removed)
        return nullptr;
    *rest = end == std::string::npos ? std::string() : path.substr(end);
    return node.device;
}

bool CFramework::Present(const CDevice* device) const
{
    const Node* node = NodeOf(device);
    return node != nullptr && !node->removed;
}

// A device still being added has no node yet and counts as holding, as does one in D3 or Off.
bool CFramework::Holding(const CDevice* device) const
{
    const Node* node = NodeOf(device);
    return node == nullptr || node->power != PowerState::D0;
}

ILowerDevice* CFramework::BusOf(const CDevice* device) const
{
    const Node* node = NodeOf(device);
    return node == nullptr ? nullptr : node->bus;
}

// The counter is set from the list's size under the same lock, so the two agree whenever the lock
// is free. A request whose device has no node is not tracked.
void CFramework::TrackInFlight(CRequest* request, bool add)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        for (Node& node : m_nodes) {
            if (node.device != request->m_device)
                continue;
            if (add)
                node.inFlight.push_back(request);
            else
                std::erase(node.inFlight, request);
            *node.inFlightCount = node.inFlight.size();
        }
    }
    // Wakes WaitForInFlight to test its counter again. An added request can end no wait, so it
    // needs no notice.
    if (!add)
        m_scheduler.Notify();
}

void CFramework::CompletePacket(const std::shared_ptr<BusPacket>& packet, NTSTATUS status)
{
    // The posted work shares ownership of the packet, which therefore lives until the work has
    // run.
    m_scheduler.Post([packet, status] {
        // Taking the callback out lets a packet complete only once. If CompletePacketNow came
        // first, this finds nothing to call and leaves Status as it was.
        auto done = std::move(packet->OnComplete);
        packet->OnComplete = nullptr;
        if (!done)
            return;
        packet->Status = status;
        done(*packet);
    });
}

// Completes on the caller's own thread at dispatch level, ahead of a completion already posted for
// the same packet, which then does nothing.
void CFramework::CompletePacketNow(const std::shared_ptr<BusPacket>& packet, NTSTATUS status)
{
    auto done = std::move(packet->OnComplete);
    packet->OnComplete = nullptr;
    if (!done)
        return;
    packet->Status = status;
    CIrqlScope dispatch(DISPATCH_LEVEL);
    done(*packet);
}

} // namespace driverfw
