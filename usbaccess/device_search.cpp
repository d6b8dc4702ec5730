#include "usbaccess/device_search.h"

#include "driver/dispusb_requests.h"
#include "usbaccess/usb_requests.h"

namespace {

std::uint16_t U16LE(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

bool FieldMatches(int flags, int bit, unsigned actual, int wanted, unsigned mask)
{
    return !(flags & bit) || actual == (static_cast<unsigned>(wanted) & mask);
}

} // namespace

bool DescriptorMatches(const DeviceFilter& filter, const std::uint8_t* descriptor)
{
    const int flags = filter.flags & 0xFF;
    // The release number is compared over all 16 bits, so releases above
    // 0x00FF can be asked for.
    return FieldMatches(flags, kMatchClass, descriptor[4], filter.deviceClass, 0xFF)
           && FieldMatches(flags, kMatchSubClass, descriptor[5], filter.deviceSubClass, 0xFF)
           && FieldMatches(flags, kMatchVendor, U16LE(descriptor + 8), filter.vendorId, 0xFFFF)
           && FieldMatches(flags, kMatchProduct, U16LE(descriptor + 10), filter.productId, 0xFFFF)
           && FieldMatches(flags, kMatchRelease, U16LE(descriptor + 12), filter.bcdDevice, 0xFFFF);
}

std::optional<std::string> GetDevicePath(UsbSystemPort& port, const ClassGuid& interfaceClass, std::uint32_t index)
{
    UsbSystemPort::InterfaceList list = port.OpenInterfaceList(interfaceClass);
    if (!list)
        return std::nullopt;
    std::string path;
    const bool found = port.InterfacePath(list, interfaceClass, index, path);
    port.CloseInterfaceList(list);
    if (!found)
        return std::nullopt;
    return path;
}

UsbHandle OpenDevicePath(UsbSystemPort& port, const std::string& path)
{
    return port.OpenPath(path.c_str(), false);
}

int SearchDevices(UsbSystemPort& port, DeviceTable& table, const DeviceFilter& filter)
{
    for (std::uint32_t index = 0;; ++index) {
        const std::optional<std::string> path = GetDevicePath(port, GUID_DEVINTERFACE_DISPLAY_USB, index);
        if (!path)
            return -1;
        // A path too long for a slot is passed over, never cut: a cut path
        // would name some other device or none.
        if (path->size() >= kDevicePathField)
            continue;
        const UsbHandle device = OpenDevicePath(port, *path);
        if (device == InvalidUsbHandle())
            continue;
        std::uint8_t descriptor[kDeviceDescriptorSize] = {};
        if (IoctlGetDeviceDescriptor(port, device, descriptor) && DescriptorMatches(filter, descriptor)) {
            const int slot = table.AddDeviceSlot(*path, device);
            if (slot >= 0)
                return slot;
        }
        port.CloseHandle(device);
    }
}
