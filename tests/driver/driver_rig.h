// The display driver on the framework stand-in, over one simulated display,
// with helpers for what its tests do over and over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"
#include "tests/support/byte_pattern.h"

namespace drivertest {

using usbdevice::Answer;
using usbdevice::Bytes;

struct DriverRig {
    explicit DriverRig(usbdevice::DisplayConfig config = {}, driverfw::Mode mode = driverfw::Mode::Deterministic,
                       bool start = true);
    ~DriverRig();

    // Loads the driver, adds the device and (when asked) starts it.
    NTSTATUS Bring(bool start);
    iomgr::Handle OpenBare();
    iomgr::Handle OpenPipe(int interfaceNumber, int pipe, bool overlapped = false);
    iomgr::Handle OpenNamed(const std::string& suffix, bool overlapped = false);

    // One synchronous device control: its result, the caller's byte count
    // and the output buffer (pre-filled with 0xFF).
    struct Result {
        bool ok;
        std::uint32_t error;
        std::uint32_t returned;
        Bytes output;
    };
    Result Control(iomgr::Handle handle, std::uint32_t code, const Bytes& input, std::uint32_t outputLength);

    // Calls the driver's device-control callback directly, past the
    // power-managed queue that holds requests outside D0.
    Result DirectControl(std::uint32_t code, std::uint32_t outputLength);

    // Ends the run: removal and the close of any handle left open, then
    // every framework check must hold.
    void ExpectClean();

    driverfw::CFramework m_fw;
    usbdevice::CSimulatedUsbDisplay m_display;
    iomgr::CIoManager m_io;
    std::string m_path;
};

Bytes VendorHeader(std::uint16_t function, std::uint32_t flags, std::uint8_t request, std::uint16_t value,
                   std::uint16_t index);

} // namespace drivertest
