// Stands in for the user-mode side of the system's I/O: the list of
// present device interfaces of a class, and open, read, write, device
// control, cancel and close on handles, delivered as requests to a driver
// running on the framework stand-in (platform/driverfw). Buffered I/O is
// emulated exactly: each request gets one system buffer of the larger of
// its input and output lengths, holding the input and then a poison
// pattern; the driver's information count says how many bytes go back.
//
// Usage:
//
//   driverfw::CFramework fw;                    // the system, with its clock
//   usbdevice::CSimulatedUsbDisplay display(fw);   // a device on the bus
//   fw.LoadDriver(DriverEntry);
//   fw.AddDevice(display);
//   fw.Start();
//   iomgr::CIoManager io(fw);
//   auto paths = io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB);
//   iomgr::Handle h = io.Open(paths[0]);      // bare path: control handle
//   iomgr::Handle pipe = io.Open(paths[0] + "\\if000pipe001", true);
//   std::uint32_t got = 0;
//   io.Control(h, code, in, inLength, out, outLength, &got);   // synchronous
//   iomgr::Overlapped ov;
//   io.Read(pipe, buffer, 4096, nullptr, &ov);   // false, LastError() == IO_PENDING
//   io.Wait(ov, 1000);                            // up to 1 s of virtual time
//   io.Result(pipe, ov, &got, true);
//   io.Close(pipe);                               // cleanup, then close once its requests are done
//
// Results follow the system's calls: true or false, with the failure in
// the calling thread's LastError() as a Win32 error code. A request returns
// to its caller only when the driver completes it; a synchronous call waits
// for that, pumping the framework's completions and virtual clock in the
// deterministic mode. This header includes no system header, so it can sit
// beside either the Win32 headers or the driver stand-in's.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/class_guid.h"

namespace driverfw {
class CFramework;
}

namespace iomgr {

using Handle = void*;
inline Handle InvalidHandle() { return reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1)); }

// The Win32 error codes the stand-in reports.
inline constexpr std::uint32_t IO_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_BAD_COMMAND = 22;
inline constexpr std::uint32_t ERROR_CRC = 23;
inline constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_SEM_TIMEOUT = 121;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_PIPE_BUSY = 231;
inline constexpr std::uint32_t ERROR_MORE_DATA = 234;
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
inline constexpr std::uint32_t ERROR_IO_INCOMPLETE = 996;
inline constexpr std::uint32_t IO_PENDING = 997;
inline constexpr std::uint32_t ERROR_NOT_FOUND = 1168;
inline constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr std::uint32_t ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr std::uint32_t ERROR_BAD_CONFIGURATION = 1610;
inline constexpr std::uint32_t ERROR_INVALID_USER_BUFFER = 1784;

// The system's translation of a driver status into a Win32 error code.
std::uint32_t Win32ErrorOf(std::int32_t ntStatus);

// What the system buffer holds after the input.
inline constexpr std::uint8_t POISON_BYTE = 0xCD;

struct Operation;

// The overlapped record of one asynchronous call: its event and result.
struct Overlapped {
    std::shared_ptr<Operation> operation;
    // Runs the moment the call ends, inside the driver's completion, as a
    // thread waiting for the call on another processor may: a caller that
    // sends its next request from here sees the driver as it is then.
    std::function<void()> whenDone;
};

class CIoManager {
public:
    explicit CIoManager(driverfw::CFramework& framework);
    ~CIoManager();
    CIoManager(const CIoManager&) = delete;
    CIoManager& operator=(const CIoManager&) = delete;

    // Paths of the present interfaces of the class, in device order.
    std::vector<std::string> DeviceInterfaces(const ClassGuid& interfaceClass) const;

    // Opens for reading and writing, shared, existing only. What follows
    // the interface path (from its backslash) is the file name the driver
    // sees; the bare path opens with an empty name.
    Handle Open(const std::string& path, bool overlapped = false);
    // An open that carries no file name at all, on the given device.
    Handle OpenWithoutName(std::size_t device = 0);
    // Cleanup (the framework cancels what its queue still holds for the
    // handle and calls the driver's cleanup callback; requests the driver
    // owns are left to it), a wait for the handle's requests, then close.
    bool Close(Handle handle);
    // Closes every handle still open, as the system does when the process ends.
    void CloseAll();

    bool Read(Handle handle, void* buffer, std::uint32_t length, std::uint32_t* transferred,
              Overlapped* overlapped = nullptr);
    bool Write(Handle handle, const void* buffer, std::uint32_t length, std::uint32_t* transferred,
               Overlapped* overlapped = nullptr);
    bool Control(Handle handle, std::uint32_t code, const void* input, std::uint32_t inputLength, void* output,
                 std::uint32_t outputLength, std::uint32_t* returned, Overlapped* overlapped = nullptr);
    // The result of an overlapped call; with wait, blocks until it ends.
    bool Result(Handle handle, Overlapped& overlapped, std::uint32_t* transferred, bool wait);
    // Waits for an overlapped call's event at most the given virtual
    // milliseconds; true when it ended.
    bool Wait(Overlapped& overlapped, std::uint32_t milliseconds);
    // Cancels every request of the handle still in progress.
    bool CancelIo(Handle handle);
    // Lets virtual time pass.
    void Pause(std::uint32_t milliseconds);

    std::uint32_t LastError() const;
    // Virtual time the last Close spent waiting for the handle's requests.
    std::uint64_t LastCloseHeld() const;

private:
    struct OpenFile;
    enum class Kind { Read, Write, Control };
    bool Submit(Handle handle, Kind kind, std::uint32_t code, const void* input, std::uint32_t inputLength,
                void* output, std::uint32_t outputLength, std::uint32_t* transferred, Overlapped* overlapped);
    std::shared_ptr<OpenFile> Find(Handle handle) const;
    std::size_t CancelPending(OpenFile& open);
    Handle Create(void* device, const std::u16string* name, bool overlapped);

    driverfw::CFramework& m_framework;
    mutable std::mutex m_mutex;
    std::map<Handle, std::shared_ptr<OpenFile>> m_files;
    std::uintptr_t m_nextHandle = 0x100;
    std::uint64_t m_lastCloseHeld = 0;
};

} // namespace iomgr
