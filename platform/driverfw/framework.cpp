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
Framework* g_current = nullptr;

// How many deleted objects stay readable, so that a late touch through a
// stale handle is reported instead of reading freed memory.
constexpr std::size_t kQuarantine = 8192;

std::string GuidText(const GUID& g)
{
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

std::string PoolTagText(ULONG tag)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

Framework::Framework(Mode mode) : scheduler_(mode) { g_current = this; }

Framework::~Framework()
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (!nodes_[i].removed)
            Remove(i);
    scheduler_.RunPending();
    if (g_current == this)
        g_current = nullptr;
}

Framework& Framework::Current() { return *g_current; }

NTSTATUS Framework::LoadDriver(DriverEntryRoutine entry)
{
    static DRIVER_OBJECT driverObject{};
    UNICODE_STRING registryPath;
    RtlInitUnicodeString(&registryPath, u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\driver");
    IrqlScope passive(PASSIVE_LEVEL);
    return entry(&driverObject, &registryPath);
}

NTSTATUS Framework::AddDevice(LowerDevice& bus)
{
    if (driver_ == nullptr || driver_->config.EvtDriverDeviceAdd == nullptr) {
        ReportMisdeed("device added without a driver object and its device-add callback");
        return STATUS_INVALID_DEVICE_STATE;
    }
    creating_ = nullptr;
    DeviceInit init;
    NTSTATUS status;
    {
        IrqlScope passive(PASSIVE_LEVEL);
        status = driver_->config.EvtDriverDeviceAdd(driver_, &init);
    }
    Node node;
    node.bus = &bus;
    node.device = creating_;
    creating_ = nullptr;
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
    nodes_.push_back(node);
    return STATUS_SUCCESS;
}

Framework::Node& Framework::NodeAt(std::size_t device) { return nodes_.at(device); }

const Framework::Node* Framework::NodeOf(const Device* device) const
{
    for (const Node& node : nodes_)
        if (node.device == device)
            return &node;
    return nullptr;
}

PowerState Framework::Power(std::size_t device) const { return nodes_.at(device).power; }
bool Framework::Started(std::size_t device) const { return nodes_.at(device).started; }
WDFDEVICE Framework::DeviceHandle(std::size_t device) const { return nodes_.at(device).device; }
VirtualMs Framework::LastPowerDownHeld(std::size_t device) const { return nodes_.at(device).powerDownHeld; }

NTSTATUS Framework::Start(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.removed || node.started)
        return STATUS_INVALID_DEVICE_STATE;
    const auto& pnp = node.device->init.pnp;
    IrqlScope passive(PASSIVE_LEVEL);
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
        ReleaseAndRemove(node);
        return status;
    }
    node.power = PowerState::D0;
    node.started = true;
    NamePaths(index);
    DeliverHeld(node);
    return STATUS_SUCCESS;
}

bool Framework::WaitForInFlight(Node& node)
{
    const VirtualMs before = scheduler_.Now();
    const auto count = node.inFlightCount;
    const bool drained = scheduler_.WaitUntil([count] { return count->load() == 0; });
    node.powerDownHeld = scheduler_.Now() - before;
    return drained;
}

void Framework::Sleep(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.power != PowerState::D0)
        return;
    // The power-managed queue holds new requests from here on and the
    // framework waits for the ones the driver owns before leaving D0.
    node.power = PowerState::D3;
    if (!WaitForInFlight(node)) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (Request* request : node.inFlight)
            misdeeds_.push_back("power-down waits forever for " + request->Name());
    }
    IrqlScope passive(PASSIVE_LEVEL);
    if (node.device->init.pnp.EvtDeviceD0Exit)
        node.device->init.pnp.EvtDeviceD0Exit(node.device, WdfPowerDeviceD3);
}

NTSTATUS Framework::Wake(std::size_t index)
{
    Node& node = NodeAt(index);
    if (!node.started || node.power != PowerState::D3)
        return STATUS_INVALID_DEVICE_STATE;
    IrqlScope passive(PASSIVE_LEVEL);
    const auto& pnp = node.device->init.pnp;
    const NTSTATUS status = pnp.EvtDeviceD0Entry ? pnp.EvtDeviceD0Entry(node.device, WdfPowerDeviceD3) : STATUS_SUCCESS;
    if (!NT_SUCCESS(status))
        return status;
    node.power = PowerState::D0;
    DeliverHeld(node);
    return STATUS_SUCCESS;
}

// Removal purges the queue: every request the driver owns and has marked
// cancellable gets its cancel routine.
void Framework::CancelCancellable(Node& node)
{
    std::vector<Request*> cancellable;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (Request* request : node.inFlight)
            if (request->cancelRoutine != nullptr)
                cancellable.push_back(request);
    }
    for (Request* request : cancellable)
        CancelFromAbove(request);
}

// Stop and removal: the power-managed queue holds new requests and stops
// the ones the driver owns (its stop callback, at removal also the cancel
// routines); the device leaves D0 only when none is left, then releases
// its hardware. A driver that counts on its D0 exit to end a request waits
// forever here, as it would on the real framework.
void Framework::PowerDown(Node& node, WDF_POWER_DEVICE_STATE target, bool purge)
{
    const bool wasInD0 = node.power == PowerState::D0;
    node.power = PowerState::Off;
    node.started = false;
    if (purge)
        CancelCancellable(node);
    StopOwned(node);
    if (!WaitForInFlight(node)) {
        std::vector<Request*> stuck;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            stuck = node.inFlight;
        }
        // A removal cannot wait for ever: what is stuck is ended here, before
        // the D0 exit, so a driver that counted on that exit is caught.
        for (Request* request : stuck) {
            ReportMisdeed(request->Name() + (purge ? " never completed before its device went"
                                                   : " keeps the power-down waiting for ever"));
            if (purge)
                CompleteFromAbove(request, STATUS_CANCELLED, 0);
        }
    }
    IrqlScope passive(PASSIVE_LEVEL);
    if (wasInD0 && node.device->init.pnp.EvtDeviceD0Exit)
        node.device->init.pnp.EvtDeviceD0Exit(node.device, target);
    if (node.device->init.pnp.EvtDeviceReleaseHardware)
        node.device->init.pnp.EvtDeviceReleaseHardware(node.device, nullptr);
}

// The queue's stop callback for each request the driver owns.
void Framework::StopOwned(Node& node)
{
    Queue* queue = node.device->defaultQueue;
    if (queue == nullptr || queue->config.EvtIoStop == nullptr)
        return;
    std::vector<Request*> owned;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        owned = node.inFlight;
    }
    for (Request* request : owned) {
        if (request->completed)
            continue;
        IrqlScope dispatch(DISPATCH_LEVEL);
        queue->config.EvtIoStop(queue, request, WdfRequestStopActionSuspend);
    }
}

void Framework::Stop(std::size_t index)
{
    Node& node = NodeAt(index);
    if (!node.started && node.power == PowerState::Off)
        return;
    PowerDown(node, WdfPowerDeviceD3Final, false);
}

void Framework::ReleaseAndRemove(Node& node)
{
    IrqlScope passive(PASSIVE_LEVEL);
    if (node.device->init.pnp.EvtDeviceReleaseHardware)
        node.device->init.pnp.EvtDeviceReleaseHardware(node.device, nullptr);
    node.removed = true;
    RemovalChecks(node);
}

void Framework::Remove(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.removed)
        return;
    if (node.started || node.power != PowerState::Off)
        PowerDown(node, WdfPowerDeviceD3Final, true);
    node.removed = true;
    RemovalChecks(node);
}

void Framework::SurpriseRemove(std::size_t index)
{
    Node& node = NodeAt(index);
    if (node.removed)
        return;
    node.bus->Unplug();
    Remove(index);
}

void Framework::DeliverHeld(Node& node)
{
    Queue* queue = node.device->defaultQueue;
    if (queue == nullptr)
        return;
    std::vector<Request*> held;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        held.swap(queue->held);
    }
    for (Request* request : held)
        DispatchToQueue(node.device, request);
}

void Framework::FailHeld(Node& node, NTSTATUS status)
{
    Queue* queue = node.device->defaultQueue;
    if (queue == nullptr)
        return;
    std::vector<Request*> held;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        held.swap(queue->held);
    }
    for (Request* request : held)
        CompleteFromAbove(request, status, 0);
}

void Framework::RemovalChecks(Node& node)
{
    FailHeld(node, STATUS_DELETE_PENDING);
    std::vector<Request*> stranded;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        stranded = node.inFlight;
    }
    for (Request* request : stranded) {
        ReportMisdeed(request->Name() + " never completed before its device went");
        CompleteFromAbove(request, STATUS_CANCELLED, 0);
    }
    // Handles still open keep the device object: their close callbacks
    // run when they are closed, and the device goes with the last one.
    bool filesOpen = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (const Object* child : node.device->children)
            filesOpen = filesOpen || (child->Kind() == ObjectKind::FileObject && !child->Deleted());
    }
    if (!filesOpen)
        FinalDelete(node);
}

void Framework::FileClosed(Device* device)
{
    Node* found = nullptr;
    bool filesOpen = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (Node& node : nodes_)
            if (node.device == device)
                found = &node;
        if (found == nullptr || !found->removed || found->deleted)
            return;
        for (const Object* child : device->children)
            filesOpen = filesOpen || (child->Kind() == ObjectKind::FileObject && !child->Deleted());
    }
    if (!filesOpen)
        FinalDelete(*found);
}

void Framework::FinalDelete(Node& node)
{
    node.deleted = true;
    // Completion routines still running on other processors may free what
    // they hold after completing their request; the checks come after them.
    if (scheduler_.GetMode() == Mode::Threaded)
        scheduler_.RunPending();
    std::vector<Object*> leaked;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (auto& [object, owner] : objects_) {
            if (object->Deleted())
                continue;
            if (object->Kind() == ObjectKind::Memory && object->parent != node.device) {
                auto* memory = static_cast<Memory*>(object);
                if (memory->tag != 0)
                    leaked.push_back(object);
            }
            if (object->Kind() == ObjectKind::Request &&
                static_cast<Request*>(object)->origin == RequestOrigin::DriverMade)
                leaked.push_back(object);
        }
    }
    for (Object* object : leaked)
        ReportMisdeed(object->Name() + " not freed by device removal");

    const bool lastDevice =
        std::all_of(nodes_.begin(), nodes_.end(), [&node](const Node& n) { return &n == &node || n.deleted; });
    if (lastDevice) {
        std::vector<std::pair<PVOID, PoolBlock>> blocks;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            blocks.assign(pool_.begin(), pool_.end());
        }
        for (const auto& [block, info] : blocks) {
            ReportMisdeed(info.what + " of tag " + PoolTagText(info.tag) + " (" + std::to_string(info.size) +
                          " bytes) not freed by device removal");
            PoolFree(block, nullptr);
        }
    }
    for (Object* object : leaked)
        if (!object->Deleted())
            object->DeleteTree();
    node.device->DeleteTree();
    scheduler_.Notify();
}

std::vector<std::string> Framework::Misdeeds() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return misdeeds_;
}

void Framework::ClearMisdeeds()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    misdeeds_.clear();
}

void Framework::ReportMisdeed(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    misdeeds_.push_back(text);
}

std::size_t Framework::Live(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::size_t total = 0;
    for (const auto& [k, n] : live_)
        if (k == key || (key.find(':') == std::string::npos && k.rfind(key + ":", 0) == 0))
            total += n;
    return total;
}

std::size_t Framework::Allocations(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto it = allocations_.find(key);
    return it == allocations_.end() ? 0 : it->second;
}

void Framework::FailAllocation(const std::string& key, std::size_t nth)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    failAt_[key].push_back(allocations_[key] + nth);
}

void Framework::RefuseSend(std::size_t nth, NTSTATUS status)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    refuseAt_.emplace_back(sends_ + nth, status);
}

bool Framework::ConsumeAllocation(const std::string& key)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::size_t index = ++allocations_[key];
    auto it = failAt_.find(key);
    if (it == failAt_.end())
        return true;
    auto hit = std::find(it->second.begin(), it->second.end(), index);
    if (hit == it->second.end())
        return true;
    it->second.erase(hit);
    return false;
}

bool Framework::ConsumeSend(NTSTATUS* status)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::size_t index = ++sends_;
    for (auto it = refuseAt_.begin(); it != refuseAt_.end(); ++it) {
        if (it->first == index) {
            *status = it->second;
            refuseAt_.erase(it);
            return false;
        }
    }
    return true;
}

void Framework::CountLive(const std::string& key, int delta)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    live_[key] += delta;
}

POOL_TYPE Framework::LastPoolType(ULONG tag) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto it = lastPoolType_.find(tag);
    return it == lastPoolType_.end() ? NonPagedPool : it->second;
}

PVOID Framework::PoolAllocate(POOL_TYPE type, SIZE_T size, ULONG tag, const char* what, bool zeroed)
{
    const std::string key = "pool:" + PoolTagText(tag);
    if (type == PagedPool && CurrentIrql() >= DISPATCH_LEVEL)
        ReportMisdeed(std::string("paged ") + what + " of tag " + PoolTagText(tag) + " allocated at dispatch level");
    if (!ConsumeAllocation(key))
        return nullptr;
    auto* block = new UCHAR[size == 0 ? 1 : size];
    std::memset(block, zeroed ? 0 : 0xA5, size == 0 ? 1 : size);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    pool_[block] = {tag, size, what};
    lastPoolType_[tag] = type;
    live_[key] += 1;
    return block;
}

void Framework::PoolFree(PVOID block, const ULONG* tag)
{
    if (block == nullptr) {
        ReportMisdeed("a null pool block freed");
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        const auto it = pool_.find(block);
        if (it == pool_.end()) {
            misdeeds_.push_back("a pool block freed twice or never allocated");
            return;
        }
        if (tag != nullptr && *tag != it->second.tag)
            misdeeds_.push_back("pool block of tag " + PoolTagText(it->second.tag) + " freed with tag " +
                                PoolTagText(*tag));
        live_["pool:" + PoolTagText(it->second.tag)] -= 1;
        pool_.erase(it);
    }
    delete[] static_cast<UCHAR*>(block);
}

void Framework::DeferCancelRoutines(bool defer)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    deferCancels_ = defer;
}

void Framework::CallCancelRoutine(Request* request, EVT_WDF_REQUEST_CANCEL* routine)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (deferCancels_) {
            deferredCancels_.emplace_back(request, routine);
            return;
        }
    }
    IrqlScope dispatch(DISPATCH_LEVEL);
    routine(request);
}

std::size_t Framework::RunDeferredCancels()
{
    std::vector<std::pair<Request*, EVT_WDF_REQUEST_CANCEL*>> due;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        due.swap(deferredCancels_);
    }
    for (const auto& [request, routine] : due) {
        IrqlScope dispatch(DISPATCH_LEVEL);
        routine(request);
    }
    return due.size();
}

std::string Framework::DebugOutput() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return debug_;
}

void Framework::ClearDebugOutput()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    debug_.clear();
}

void Framework::AppendDebug(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    debug_ += text;
}

void Framework::Adopt(std::unique_ptr<Object> object)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (object->Kind() == ObjectKind::Driver)
        driver_ = static_cast<Driver*>(object.get());
    Object* key = object.get();
    objects_[key] = std::move(object);
}

void Framework::Retire(Object* object)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = objects_.find(object);
    if (it == objects_.end())
        return;
    retired_.push_back(std::move(it->second));
    objects_.erase(it);
    if (retired_.size() > kQuarantine)
        retired_.pop_front();
}

// A device's interface paths are made once, when it first starts; opens
// find their device by the lower-case path, as the system's name lookup
// does, whatever the number of devices.
void Framework::NamePaths(std::size_t index)
{
    Node& node = nodes_[index];
    if (!node.paths.empty())
        return;
    for (const GUID& g : node.device->interfaces) {
        node.paths.emplace_back(g, "\\\\?\\usb#" + node.bus->InstanceId() + "#" + GuidText(g));
        pathIndex_[Lower(node.paths.back().second)] = index;
    }
}

std::vector<std::string> Framework::InterfacePaths(const GUID& interfaceClass) const
{
    std::vector<std::string> paths;
    for (const Node& node : nodes_) {
        if (!node.started || node.removed)
            continue;
        for (const auto& [g, path] : node.paths)
            if (g == interfaceClass)
                paths.push_back(path);
    }
    return paths;
}

Device* Framework::DeviceOfPath(const std::string& path, std::string* rest) const
{
    // The interface path has no backslash after its "\\?\" start; a file
    // name inside the device follows from the next one.
    constexpr std::size_t kStart = 4;
    const std::size_t end = path.size() > kStart ? path.find('\\', kStart) : std::string::npos;
    const auto it = pathIndex_.find(Lower(path.substr(0, end)));
    if (it == pathIndex_.end())
        return nullptr;
    const Node& node = nodes_[it->second];
    if (!node.started || node.removed)
        return nullptr;
    *rest = end == std::string::npos ? std::string() : path.substr(end);
    return node.device;
}

bool Framework::Present(const Device* device) const
{
    const Node* node = NodeOf(device);
    return node != nullptr && !node->removed;
}

bool Framework::Holding(const Device* device) const
{
    const Node* node = NodeOf(device);
    return node == nullptr || node->power != PowerState::D0;
}

LowerDevice* Framework::BusOf(const Device* device) const
{
    const Node* node = NodeOf(device);
    return node == nullptr ? nullptr : node->bus;
}

void Framework::TrackInFlight(Request* request, bool add)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (Node& node : nodes_) {
            if (node.device != request->device)
                continue;
            if (add)
                node.inFlight.push_back(request);
            else
                std::erase(node.inFlight, request);
            *node.inFlightCount = node.inFlight.size();
        }
    }
    if (!add)
        scheduler_.Notify();
}

void Framework::CompletePacket(const std::shared_ptr<BusPacket>& packet, NTSTATUS status)
{
    scheduler_.Post([packet, status] {
        auto done = std::move(packet->OnComplete);
        packet->OnComplete = nullptr;
        if (!done)
            return;
        packet->Status = status;
        done(*packet);
    });
}

} // namespace driverfw
