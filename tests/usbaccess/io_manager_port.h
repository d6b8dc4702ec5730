// The library's system calls bound to the I/O-manager stand-in, so the
// exports reach the driver running on the framework stand-in. It counts
// the interface lists it builds.
#pragma once

#include "simulation/iomanager/io_manager.h"
#include "usbaccess/usb_system_port.h"

#include <atomic>

class CIoManagerUsbPort final : public IUsbSystemPort {
public:
    explicit CIoManagerUsbPort(iomgr::CIoManager& io) : m_io(io) {}

    InterfaceList OpenInterfaceList(const ClassGuid& interfaceClass) override;
    bool InterfacePath(InterfaceList list, const ClassGuid& interfaceClass, std::uint32_t index,
                       std::string& path) override;
    void CloseInterfaceList(InterfaceList list) override;
    UsbHandle OpenPath(const char* path, bool overlapped) override;
    bool DeviceControl(UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
                       void* output, std::uint32_t outputLength, std::uint32_t* returned) override;
    void CloseHandle(UsbHandle handle) override;
    void Sleep(std::uint32_t milliseconds) override;

    int ListsBuilt() const { return m_built; }
    int ListsOpen() const { return m_open; }

private:
    iomgr::CIoManager& m_io;
    std::atomic<int> m_built{0};
    std::atomic<int> m_open{0};
};
