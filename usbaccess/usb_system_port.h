// The system calls the library makes, behind one small interface: the DLL
// binds it to the real calls, the tests to the I/O-manager stand-in.
#pragma once

#include "platform/class_guid.h"

#include <cstdint>
#include <string>

using UsbHandle = void*;

inline UsbHandle InvalidUsbHandle()
{
    return reinterpret_cast<UsbHandle>(static_cast<std::intptr_t>(-1));
}

class IUsbSystemPort {
public:
    // A device-information set; nullptr when none could be built.
    using InterfaceList = void*;

    virtual ~IUsbSystemPort() = default;

    // A fresh list of the present device interfaces of the class.
    virtual InterfaceList OpenInterfaceList(const ClassGuid& interfaceClass) = 0;
    // The path of member `index` of the list; false when there is no such
    // member or its detail cannot be read.
    virtual bool InterfacePath(InterfaceList list, const ClassGuid& interfaceClass, std::uint32_t index,
                               std::string& path) = 0;
    virtual void CloseInterfaceList(InterfaceList list) = 0;

    // Read and write access, shared for reading and writing, open existing;
    // InvalidUsbHandle() on failure.
    virtual UsbHandle OpenPath(const char* path, bool overlapped) = 0;
    virtual bool DeviceControl(UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
                               void* output, std::uint32_t outputLength, std::uint32_t* returned) = 0;
    virtual void CloseHandle(UsbHandle handle) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};
