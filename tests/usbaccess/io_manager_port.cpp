/*
 * Forwards the library's system calls to the simulated I/O manager and turns its answers into the
 * port's form. Each enumeration works on its own heap copy of the interface paths, made on opening
 * and freed on closing, while two atomic counters track lists built and lists still open.
 */
#include "tests/usbaccess/io_manager_port.h"

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

} // namespace

IUsbSystemPort::InterfaceList CIoManagerUsbPort::OpenInterfaceList(const ClassGuid& interfaceClass)
{
    // The opaque list is this vector, owned by the caller until `CloseInterfaceList` deletes it.
    // Displays that come or go later don't change it.
    auto* list = new Paths(m_io.DeviceInterfaces(interfaceClass));
    ++m_built;
    ++m_open;
    return list;
}

bool CIoManagerUsbPort::InterfacePath(InterfaceList list, const ClassGuid&, std::uint32_t index, std::string& path)
{
    const Paths& paths = *static_cast<const Paths*>(list);
    if (index >= paths.size())
        return false;
    path = paths[index];
    return true;
}

void CIoManagerUsbPort::CloseInterfaceList(InterfaceList list)
{
    delete static_cast<Paths*>(list);
    --m_open;
}

UsbHandle CIoManagerUsbPort::OpenPath(const char* path, bool overlapped)
{
    return m_io.Open(path, overlapped);
}

bool CIoManagerUsbPort::DeviceControl(UsbHandle handle, std::uint32_t code, const void* input,
                                     std::uint32_t inputLength, void* output, std::uint32_t outputLength,
                                     std::uint32_t* returned)
{
    // As on the system: a request on an overlapped pipe handle carries its
    // own record and is waited for.
    iomgr::Overlapped overlapped;
    bool done = m_io.Control(handle, code, input, inputLength, output, outputLength, returned, &overlapped);
    // A pending request is waited for here, so callers see a finished one. Other errors return
    // false at once.
    if (!done && m_io.LastError() == iomgr::IO_PENDING)
        done = m_io.Result(handle, overlapped, returned, true);
    return done;
}

void CIoManagerUsbPort::CloseHandle(UsbHandle handle)
{
    m_io.Close(handle);
}

void CIoManagerUsbPort::Sleep(std::uint32_t milliseconds)
{
    m_io.Pause(milliseconds);
}
