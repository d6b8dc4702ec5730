// The library's entry: its device table bound to the system's calls.
#include "usbaccess/usb_access.h"
#include "usbaccess/usb_system_port_win32.h"

#include <windows.h>

namespace {

CWin32UsbPort g_port;
UsbAccess g_access(g_port);

} // namespace

UsbAccess& TheUsbAccess()
{
    return g_access;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_access.table.InitDeviceTable();
        break;
    case DLL_PROCESS_DETACH:
        // At process exit the other threads are gone, perhaps holding the
        // table's lock, and the system closes every handle itself; only an
        // unload by the caller closes the slots here.
        if (!reserved)
            g_access.table.CloseAllDevices();
        break;
    default:
        break;
    }
    return TRUE;
}
