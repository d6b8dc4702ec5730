// The library's system calls bound to the real ones: the setup API for the
// interface list, the file functions for handles.
#pragma once

#include "usbaccess/usb_system_port.h"

class CWin32UsbPort final : public IUsbSystemPort {
public:
    InterfaceList OpenInterfaceList(const ClassGuid& interfaceClass) override;
    bool InterfacePath(InterfaceList list, const ClassGuid& interfaceClass, std::uint32_t index,
                       std::string& path) override;
    void CloseInterfaceList(InterfaceList list) override;
    UsbHandle OpenPath(const char* path, bool overlapped) override;
    bool DeviceControl(UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
                       void* output, std::uint32_t outputLength, std::uint32_t* returned) override;
    void CloseHandle(UsbHandle handle) override;
    void Sleep(std::uint32_t milliseconds) override;
};
