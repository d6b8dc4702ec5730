/*
 * Holds one process-wide binding: the constructor initialises the device table before publishing
 * it, and the destructor closes all devices before TheUsbAccess starts throwing again.
 */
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

CBoundLibrary::CBoundLibrary(IUsbSystemPort& port) : m_access(port)
{
    m_access.table.InitDeviceTable();
    g_bound = &m_access;
}

CBoundLibrary::~CBoundLibrary()
{
    m_access.table.CloseAllDevices();
    g_bound = nullptr;
}
