/*
 * Serves the library's port through the setup API and the Win32 file functions. An interface list
 * yields device paths by index, a path opens into a handle, and the handle then takes control
 * requests until it is closed. Nothing is kept between calls, so the caller owns the lists and
 * handles it receives and has to close them.
 */
#include "usbaccess/usb_system_port_win32.h"

#include <windows.h>
#include <setupapi.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

HDEVINFO AsDevInfo(IUsbSystemPort::InterfaceList list)
{
    return static_cast<HDEVINFO>(list);
}

GUID AsGuid(const ClassGuid& id)
{
    GUID guid;
    guid.Data1 = id.Data1;
    guid.Data2 = id.Data2;
    guid.Data3 = id.Data3;
    std::memcpy(guid.Data4, id.Data4, sizeof guid.Data4);
    return guid;
}

// The detail record of member `index`, in a buffer sized by the first call;
// empty when the member does not exist or its detail cannot be read.
std::vector<DWORD> FindInterfaceDetail(HDEVINFO list, const GUID& interfaceClass, DWORD index)
{
    SP_DEVICE_INTERFACE_DATA member = {};
    member.cbSize = sizeof member;
    if (!SetupDiEnumDeviceInterfaces(list, nullptr, &interfaceClass, index, &member))
        return {};
    DWORD required = 0;
    // With no buffer this call is bound to fail; it is made only for the size it stores in
    // required, which stays 0 if even that cannot be found.
    SetupDiGetDeviceInterfaceDetailA(list, &member, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
        return {};
    // DWORD elements keep the record aligned as the setup API expects.
    std::vector<DWORD> detail((required + sizeof(DWORD) - 1) / sizeof(DWORD));
    // The element count above is rounded up: 101 bytes give (101 + 3) / 4 = 26 elements, or 104
    // bytes.
    auto* record = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(detail.data());
    // The setup API expects the size of the fixed structure here, not that of the whole buffer,
    // and fails the call otherwise.
    record->cbSize = sizeof *record;
    if (!SetupDiGetDeviceInterfaceDetailA(list, &member, record, required, nullptr, nullptr))
        return {};
    return detail;
}

} // namespace

IUsbSystemPort::InterfaceList CWin32UsbPort::OpenInterfaceList(const ClassGuid& interfaceClass)
{
    const GUID guid = AsGuid(interfaceClass);
    const HDEVINFO list = SetupDiGetClassDevsA(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // Failure is turned into null, so the caller does not test for INVALID_HANDLE_VALUE here.
    return list == INVALID_HANDLE_VALUE ? nullptr : list;
}

bool CWin32UsbPort::InterfacePath(InterfaceList list, const ClassGuid& interfaceClass, std::uint32_t index,
                                 std::string& path)
{
    // Running out of memory is reported like a missing member, as false, and path keeps its old
    // content in either case.
    try {
        const std::vector<DWORD> detail = FindInterfaceDetail(AsDevInfo(list), AsGuid(interfaceClass), index);
        if (detail.empty())
            return false;
        path = reinterpret_cast<const SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(detail.data())->DevicePath;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CWin32UsbPort::CloseInterfaceList(InterfaceList list)
{
    SetupDiDestroyDeviceInfoList(AsDevInfo(list));
}

UsbHandle CWin32UsbPort::OpenPath(const char* path, bool overlapped)
{
    // Failure gives INVALID_HANDLE_VALUE, not null. Sharing both ways lets other handles be open
    // on the same path.
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
}

bool CWin32UsbPort::DeviceControl(UsbHandle handle, std::uint32_t code, const void* input, std::uint32_t inputLength,
                                 void* output, std::uint32_t outputLength, std::uint32_t* returned)
{
    // Pipe handles may be overlapped ones; a request on them must carry its
    // own event and be waited for. On other handles the record is ignored.
    OVERLAPPED overlapped = {};
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!overlapped.hEvent)
        return false;
    DWORD count = 0;
    BOOL done = DeviceIoControl(handle, code, const_cast<void*>(input), inputLength, output, outputLength, &count,
                                &overlapped);
    // On an overlapped handle the request may still be running. Waiting here keeps the event, the
    // record on this stack and the caller's buffers alive until it ends.
    if (!done && GetLastError() == ERROR_IO_PENDING)
        done = GetOverlappedResult(handle, &overlapped, &count, TRUE);
    // Closing the event may change the last error, so the request's own error is saved first and
    // put back for the caller.
    const DWORD error = GetLastError();
    ::CloseHandle(overlapped.hEvent);
    SetLastError(error);
    *returned = count;
    return done != FALSE;
}

void CWin32UsbPort::CloseHandle(UsbHandle handle)
{
    ::CloseHandle(handle);
}

void CWin32UsbPort::Sleep(std::uint32_t milliseconds)
{
    ::Sleep(milliseconds);
}
