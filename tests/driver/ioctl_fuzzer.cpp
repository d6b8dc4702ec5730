// Fuzz target: one device-control request of any code, input and output
// length on a started device, on the control handle or a pipe handle, with
// the device answering a control transfer with bytes of the input. Every
// request completes once, within its buffers (the sanitizers), with no
// misdeed and nothing left allocated once the device is removed.
//
// Input: byte 0 picks the code (low four bits) and the handle (bit 7);
// bytes 1 and 2 the output length (little-endian, up to 8191); byte 3 how
// many of the rest the device answers with; the rest is the input buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr ULONG CODES[] = {
        IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, IOCTL_BULKUSB_RESET_DEVICE,    IOCTL_BULKUSB_RESET_PIPE,
        IOCTL_ZDUSB_VENDORREQUEST_IN,        IOCTL_ZDUSB_VENDORREQUEST_OUT, IOCTL_ZDUSB_ABORT_PIPE,
        IOCTL_ZDUSB_CHECK,                   IOCTL_ZDUSB_GETDESCRIPTOR,     IOCTL_ZDUSB_GET_STATUS_ENDPOINT,
        IOCTL_ZDUSB_ABORT_PIPE_HANDLE,       0x220028,
    };
    if (size < 4)
        return 0;
    const ULONG code = CODES[(data[0] & 0x0F) % (sizeof CODES / sizeof CODES[0])];
    const bool onPipe = (data[0] & 0x80) != 0;
    const std::uint32_t outputLength = (data[1] | data[2] << 8) & 0x1FFF;
    const std::vector<std::uint8_t> input(data + 4, data + size);
    const std::size_t answered = data[3] < input.size() ? data[3] : input.size();

    driverfw::CFramework fw;
    usbdevice::CSimulatedUsbDisplay display(fw);
    iomgr::CIoManager io(fw);
    if (!NT_SUCCESS(fw.LoadDriver(DriverEntry)) || !NT_SUCCESS(fw.AddDevice(display)) || !NT_SUCCESS(fw.Start()))
        std::abort();
    display.ScriptControl(usbdevice::Answer::WithData(usbdevice::Bytes(input.begin(), input.begin() + answered)));
    const std::string path = io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(0);
    const iomgr::Handle handle = io.Open(onPipe ? path + "\\if000pipe000" : path);
    std::vector<std::uint8_t> output(outputLength);
    std::uint32_t returned = 0;
    io.Control(handle, code, input.empty() ? nullptr : input.data(), static_cast<std::uint32_t>(input.size()),
               output.empty() ? nullptr : output.data(), outputLength, &returned);
    if (returned > outputLength)
        std::abort();
    io.Close(handle);
    fw.Remove();
    if (!fw.Misdeeds().empty() || fw.Live("pool") != 0 || fw.Live("memory") != 0 || fw.Live("request") != 0)
        std::abort();
    return 0;
}
