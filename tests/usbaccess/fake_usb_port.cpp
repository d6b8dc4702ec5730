/*
 * Plays the USB system in memory, with the public `devices` as the machine's hardware. `OpenPath`
 * matches a path against those devices and files the result in `m_open`; `DeviceControl` logs the
 * request, finds the handle's path there, answers device-descriptor reads from the device itself
 * and hands other requests to `answer`. One mutex guards the logs, counters and open handles.
 * `devices` and `answer` are also read outside it, so a test has to set them while no other thread
 * is calling.
 */
#include "tests/usbaccess/fake_usb_port.h"

#include <cstring>
#include <stdexcept>

namespace {

// Low byte first, the order USB descriptors use: 0x1A2B is stored as 2B 1A.
void PutU16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

FakeDevice MakeFakeDevice(const std::string& path, std::uint8_t deviceClass, std::uint8_t subClass,
                          std::uint16_t vendor, std::uint16_t product, std::uint16_t release)
{
    FakeDevice device;
    device.path = path;
    auto& d = device.descriptor;
    // Length 18 and type 1 head a USB device descriptor, and the later fields sit at their
    // standard offsets. Bytes not written here stay zero, because the array starts out zeroed.
    d[0] = 18;
    d[1] = 1;
    PutU16(&d[2], 0x0200);
    d[4] = deviceClass;
    d[5] = subClass;
    d[7] = 64;
    PutU16(&d[8], vendor);
    PutU16(&d[10], product);
    PutU16(&d[12], release);
    d[17] = 1;
    return device;
}

bool CFakeUsbPort::ReadyDevice(const ControlCall& call, void* output)
{
    // The length test keeps the four bytes inside the caller's buffer. They are the value 1, low
    // byte first. Other requests succeed with the output left as it was.
    if (call.code == IOCTL_ZDUSB_CHECK && call.outputLength >= 4)
        std::memcpy(output, "\1\0\0\0", 4);
    return true;
}

IUsbSystemPort::InterfaceList CFakeUsbPort::OpenInterfaceList(const ClassGuid& interfaceClass)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!(interfaceClass == GUID_DEVINTERFACE_DISPLAY_USB))
        return nullptr;
    // The count doubles as the list's handle. Raising it first makes the first list 1, so a real
    // list can't be mistaken for the null returned for a foreign class.
    ++m_listsOpened;
    return reinterpret_cast<InterfaceList>(static_cast<std::intptr_t>(m_listsOpened));
}

bool CFakeUsbPort::InterfacePath(InterfaceList, const ClassGuid&, std::uint32_t index, std::string& path)
{
    // Running past the last device ends the enumeration. The list itself is ignored, so a device
    // added after the list was opened shows up as well.
    if (index >= devices.size())
        return false;
    path = devices[index].path;
    return true;
}

void CFakeUsbPort::CloseInterfaceList(InterfaceList)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_listsClosed;
}

UsbHandle CFakeUsbPort::OpenPath(const char* path, bool overlapped)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Logged before the outcome is known, so refused attempts appear in `OpenPaths` too.
    m_openPaths.push_back(path);
    bool known = false;
    for (const FakeDevice& device : devices) {
        const std::string opened = path;
        const bool bare = opened == device.path;
        // A pipe path has to start with the device path and a backslash. The separator keeps a
        // device "x1" from claiming a path that belongs to "x10".
        if (!device.opens || (!bare && opened.rfind(device.path + "\\", 0) != 0))
            continue;
        // The bare path opens once at a time, as the driver allows.
        if (bare) {
            // Pipe handles hold longer paths, so an open pipe does not block the bare path.
            for (const auto& [handle, opened] : m_open)
                if (opened.path == device.path)
                    return InvalidUsbHandle();
        }
        known = true;
        break;
    }
    if (!known)
        return InvalidUsbHandle();
    // Numbers count up from 0x100 and are not reused, so a stale handle can't turn into a later
    // one.
    const UsbHandle handle = reinterpret_cast<UsbHandle>(m_nextHandle++);
    m_open[handle] = OpenedHandle{path, overlapped};
    ++m_handlesEverOpened;
    return handle;
}

bool CFakeUsbPort::DeviceControl(UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
                                void* output, std::uint32_t outputLength, std::uint32_t* returned)
{
    ControlCall call{handle, code, {}, outputLength};
    // The bytes are copied because the log outlives the caller's buffer. At length zero the
    // pointer is not touched and may be null.
    if (inputLength)
        call.input.assign(static_cast<const std::uint8_t*>(input),
                          static_cast<const std::uint8_t*>(input) + inputLength);
    std::string path;
    {
        // The lock ends with this block, before `answer` runs, so a callback may call the port's
        // own readers without deadlock. A request on an unknown handle is logged before it fails.
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(call);
        const auto it = m_open.find(handle);
        if (it == m_open.end())
            return false;
        path = it->second.path;
    }
    *returned = 0;
    const bool deviceDescriptorRead = code == IOCTL_ZDUSB_READ_DESCRIPTOR && call.input.size() == 4
                                      && call.input[0] == 1;
    if (deviceDescriptorRead) {
        for (const FakeDevice& device : devices) {
            // Paths have to be equal, so a descriptor read sent to a pipe handle goes on to
            // `answer`.
            if (device.path != path)
                continue;
            if (!device.answersDescriptor || outputLength < device.descriptor.size())
                return false;
            std::memcpy(output, device.descriptor.data(), device.descriptor.size());
            *returned = static_cast<std::uint32_t>(device.descriptor.size());
            return true;
        }
    }
    return answer(call, output);
}

void CFakeUsbPort::CloseHandle(UsbHandle handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Closing twice, or closing an unknown handle, throws and so fails the test that did it.
    if (m_open.erase(handle) == 0)
        throw std::logic_error("a handle closed that is not open");
}

void CFakeUsbPort::Sleep(std::uint32_t milliseconds)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Records the wait and returns at once.
    m_sleeps.push_back(milliseconds);
}

std::vector<ControlCall> CFakeUsbPort::Calls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

std::vector<std::string> CFakeUsbPort::OpenPaths() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_openPaths;
}

std::vector<std::uint32_t> CFakeUsbPort::Sleeps() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sleeps;
}

int CFakeUsbPort::ListsOpened() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_listsOpened;
}

int CFakeUsbPort::ListsStillOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_listsOpened - m_listsClosed;
}

std::size_t CFakeUsbPort::HandlesStillOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open.size();
}

std::size_t CFakeUsbPort::HandlesEverOpened() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_handlesEverOpened;
}

const OpenedHandle* CFakeUsbPort::Handle(UsbHandle handle) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_open.find(handle);
    // The pointer stays valid until this handle is closed, since a map's other insertions and
    // erasures don't move its entries.
    return it == m_open.end() ? nullptr : &it->second;
}
