// The library's one port and device table. The DLL binds them to the
// system; the host tests to the I/O-manager stand-in.
#pragma once

#include "usbaccess/device_table.h"
#include "usbaccess/usb_system_port.h"

struct UsbAccess {
    explicit UsbAccess(IUsbSystemPort& systemPort) : port(systemPort), table(systemPort) {}

    IUsbSystemPort& port;
    CDeviceTable table;
};

// Defined by whatever binds the library: the DLL's entry file or a test.
UsbAccess& TheUsbAccess();
