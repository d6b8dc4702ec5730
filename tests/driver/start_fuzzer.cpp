// Fuzz target: the driver's start on whatever configuration descriptor the
// device answers. Every start either succeeds or fails cleanly: no read
// outside the answer (the sanitizers), no misdeed, nothing left allocated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "driver/dispusb.h"
#include "simulation/usbdevice/simulated_usb_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    usbdevice::DisplayConfig config;
    config.rawConfiguration = true;
    config.configuration.assign(data, data + size);
    driverfw::Framework fw;
    usbdevice::SimulatedUsbDisplay display(fw, config);
    if (!NT_SUCCESS(fw.LoadDriver(DriverEntry)) || !NT_SUCCESS(fw.AddDevice(display)))
        std::abort();
    fw.Start();
    fw.Remove();
    if (!fw.Misdeeds().empty() || fw.Live("pool") != 0 || fw.Live("memory") != 0)
        std::abort();
    return 0;
}
