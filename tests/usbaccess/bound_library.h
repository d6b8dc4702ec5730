// Binds the library's exports to a port, the way the DLL binds them to the
// system for the life of the process.
#pragma once

#include "usbaccess/usb_access.h"
#include "usbaccess/usb_system_port.h"

// The library's exports bound to a port for the life of the object; every
// slot still open is closed when it ends.
class CBoundLibrary {
public:
    explicit CBoundLibrary(IUsbSystemPort& port);
    ~CBoundLibrary();
    CBoundLibrary(const CBoundLibrary&) = delete;
    CBoundLibrary& operator=(const CBoundLibrary&) = delete;

    UsbAccess& Access() { return m_access; }

private:
    UsbAccess m_access;
};
