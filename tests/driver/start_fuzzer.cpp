// Fuzz target: the driver's start on whatever device descriptor and
// configuration descriptor the device answers. The first input byte says
// how many of the following bytes form the device descriptor answer (the
// low five bits, so short, exact and long answers all occur); the rest is
// the configuration answer. Every start either succeeds or fails cleanly:
// no read outside an answer (the sanitizers), no misdeed, nothing left
// allocated, and a started device hands out exactly its 18-byte descriptor.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    usbdevice::DisplayConfig config;
    if (size > 0) {
        const std::size_t deviceLength = std::min<std::size_t>(data[0] & 0x1F, size - 1);
        config.rawDevice = true;
        config.device.assign(data + 1, data + 1 + deviceLength);
        config.rawConfiguration = true;
        config.configuration.assign(data + 1 + deviceLength, data + size);
    }
    driverfw::CFramework fw;
    usbdevice::CSimulatedUsbDisplay display(fw, config);
    iomgr::CIoManager io(fw);
    if (!NT_SUCCESS(fw.LoadDriver(DriverEntry)) || !NT_SUCCESS(fw.AddDevice(display)))
        std::abort();
    if (NT_SUCCESS(fw.Start())) {
        const iomgr::Handle control = io.Open(io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(0));
        std::uint8_t descriptor[64];
        std::uint32_t returned = 0;
        if (!io.Control(control, IOCTL_ZDUSB_GETDESCRIPTOR, nullptr, 0, descriptor, sizeof descriptor, &returned) ||
            returned != sizeof(USB_DEVICE_DESCRIPTOR) || descriptor[0] != sizeof(USB_DEVICE_DESCRIPTOR))
            std::abort();
        io.Close(control);
    }
    fw.Remove();
    if (!fw.Misdeeds().empty() || fw.Live("pool") != 0 || fw.Live("memory") != 0)
        std::abort();
    return 0;
}
