// An in-memory system for the library: devices with paths and descriptors,
// handles that remember what they opened, and a log of every device-control
// request with its input bytes.
#pragma once

#include "usbrequests/dispusb_requests.h"
#include "usbaccess/usb_system_port.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct FakeDevice {
    std::string path;
    bool opens = true;
    bool answersDescriptor = true;
    std::array<std::uint8_t, 18> descriptor = {};
};

// A device descriptor with the fields the search filters on.
FakeDevice MakeFakeDevice(const std::string& path, std::uint8_t deviceClass, std::uint8_t subClass,
                          std::uint16_t vendor, std::uint16_t product, std::uint16_t release);

struct ControlCall {
    UsbHandle handle;
    std::uint32_t code;
    std::vector<std::uint8_t> input;
    std::uint32_t outputLength;
};

struct OpenedHandle {
    std::string path;
    bool overlapped;
};

class CFakeUsbPort final : public IUsbSystemPort {
public:
    std::vector<FakeDevice> devices;
    // Answers device controls other than the device-descriptor reads;
    // writes into the output and says whether the call succeeds. By default
    // every request succeeds and the check reports the device ready.
    std::function<bool(const ControlCall&, void* output)> answer = ReadyDevice;

    static bool ReadyDevice(const ControlCall& call, void* output);

    InterfaceList OpenInterfaceList(const ClassGuid& interfaceClass) override;
    bool InterfacePath(InterfaceList list, const ClassGuid& interfaceClass, std::uint32_t index,
                       std::string& path) override;
    void CloseInterfaceList(InterfaceList list) override;
    UsbHandle OpenPath(const char* path, bool overlapped) override;
    bool DeviceControl(UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
                       void* output, std::uint32_t outputLength, std::uint32_t* returned) override;
    void CloseHandle(UsbHandle handle) override;
    void Sleep(std::uint32_t milliseconds) override;

    // What happened, read after the calls.
    std::vector<ControlCall> Calls() const;
    std::vector<std::string> OpenPaths() const;
    std::vector<std::uint32_t> Sleeps() const;
    int ListsOpened() const;
    int ListsStillOpen() const;
    std::size_t HandlesStillOpen() const;
    std::size_t HandlesEverOpened() const;
    const OpenedHandle* Handle(UsbHandle handle) const;

private:
    mutable std::mutex m_lock;
    std::vector<ControlCall> m_calls;
    std::map<UsbHandle, OpenedHandle> m_open;
    std::vector<std::string> m_openPaths;
    std::vector<std::uint32_t> m_sleeps;
    std::intptr_t m_nextHandle = 0x100;
    int m_listsOpened = 0;
    int m_listsClosed = 0;
    std::size_t m_handlesEverOpened = 0;
};
