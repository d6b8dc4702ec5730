#include "usbaccess/device_search.h"

#include "usbrequests/dispusb_requests.h"
#include "platform/byte_cursor.h"
#include "usbaccess/usb_requests.h"

namespace {

bool FieldMatches(int flags, int bit, unsigned actual, int wanted, unsigned mask)
{
    return !(flags & bit) || actual == (static_cast<unsigned>(wanted) & mask);
}

int SearchList(IUsbSystemPort& port, IUsbSystemPort::InterfaceList list, CDeviceTable& table, const DeviceFilter& filter)
{
    for (std::uint32_t index = 0;; ++index) {
        std::string path;
        if (!port.InterfacePath(list, GUID_DEVINTERFACE_DISPLAY_USB, index, path))
            return -1;
        // A path too long for a slot is passed over, never cut: a cut path
        // would name some other device or none.
        if (path.size() >= DEVICE_PATH_FIELD)
            continue;
        const UsbHandle device = OpenDevicePath(port, path);
        if (device == InvalidUsbHandle())
            continue;
        std::uint8_t descriptor[DEVICE_DESCRIPTOR_SIZE] = {};
        if (IoctlGetDeviceDescriptor(port, device, descriptor) && DescriptorMatches(filter, descriptor)) {
            const int slot = table.AddDeviceSlot(path, device);
            if (slot >= 0)
                return slot;
        }
        port.CloseHandle(device);
    }
}

} // namespace

bool DescriptorMatches(const DeviceFilter& filter, const std::uint8_t* descriptor)
{
    const int flags = filter.flags & 0xFF;
    CByteCursor fields(descriptor + 4, DEVICE_DESCRIPTOR_SIZE - 4);
    const std::uint8_t deviceClass = fields.U8();
    const std::uint8_t deviceSubClass = fields.U8();
    fields.Skip(2);
    const std::uint16_t vendor = fields.U16LE();
    const std::uint16_t product = fields.U16LE();
    const std::uint16_t release = fields.U16LE();
    // The release number is compared over all 16 bits, so releases above
    // 0x00FF can be asked for.
    return FieldMatches(flags, MATCH_CLASS, deviceClass, filter.deviceClass, 0xFF)
           && FieldMatches(flags, MATCH_SUB_CLASS, deviceSubClass, filter.deviceSubClass, 0xFF)
           && FieldMatches(flags, MATCH_VENDOR, vendor, filter.vendorId, 0xFFFF)
           && FieldMatches(flags, MATCH_PRODUCT, product, filter.productId, 0xFFFF)
           && FieldMatches(flags, MATCH_RELEASE, release, filter.bcdDevice, 0xFFFF);
}

UsbHandle OpenDevicePath(IUsbSystemPort& port, const std::string& path)
{
    return port.OpenPath(path.c_str(), false);
}

// One list of the present interfaces serves the whole search: a list per
// member index finds the same devices while none comes or goes, at a cost
// that grows with the square of their number.
int SearchDevices(IUsbSystemPort& port, CDeviceTable& table, const DeviceFilter& filter)
{
    IUsbSystemPort::InterfaceList list = port.OpenInterfaceList(GUID_DEVINTERFACE_DISPLAY_USB);
    if (!list)
        return -1;
    const int slot = SearchList(port, list, table, filter);
    port.CloseInterfaceList(list);
    return slot;
}

