#include "tests/usbaccess/bound_library.h"

#include <stdexcept>

namespace {

UsbAccess* g_bound = nullptr;

} // namespace

UsbAccess& TheUsbAccess()
{
    if (!g_bound)
        throw std::logic_error("the library is called with no port bound");
    return *g_bound;
}

BoundLibrary::BoundLibrary(UsbSystemPort& port) : access_(port)
{
    access_.table.InitDeviceTable();
    g_bound = &access_;
}

BoundLibrary::~BoundLibrary()
{
    access_.table.CloseAllDevices();
    g_bound = nullptr;
}
