/*
 * Brings up the display driver on a simulated framework with one simulated display and gives tests
 * several ways to reach it. Bring loads, adds and starts in that order and stores the interface
 * path, on which the Open functions build, so they need a started device. Control goes through the
 * I/O manager as an application's call would, while DirectControl makes its own request and calls
 * the driver's callback. ExpectClean comes last, because it removes the device and closes the
 * handles before it counts what is left.
 */
#include "tests/driver/driver_rig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/driverfw/objects.h"

namespace drivertest {

DriverRig::DriverRig(usbdevice::DisplayConfig config, driverfw::Mode mode, bool start)
    : m_fw(mode), m_display(m_fw, std::move(config)), m_io(m_fw)
{
    g_TraceEnabled = FALSE;
    // A constructor cannot use the ASSERT macros, so a failed start is recorded and the test body
    // still runs.
    EXPECT_EQ(Bring(start), STATUS_SUCCESS);
}

DriverRig::~DriverRig()
{
    for (std::size_t i = 0; i < m_fw.DeviceCount(); ++i)
        m_fw.Remove(i);
}

NTSTATUS DriverRig::Bring(bool start)
{
    // Each step runs only if the one before succeeded, so the first failure is the status
    // returned.
    NTSTATUS status = m_fw.LoadDriver(DriverEntry);
    if (NT_SUCCESS(status))
        status = m_fw.AddDevice(m_display);
    if (NT_SUCCESS(status) && start) {
        status = m_fw.Start();
        const auto paths = m_io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB);
        // With no interface present the path stays empty.
        if (!paths.empty())
            m_path = paths[0];
    }
    return status;
}

iomgr::Handle DriverRig::OpenBare() { return m_io.Open(m_path); }

iomgr::Handle DriverRig::OpenPipe(int interfaceNumber, int pipe, bool overlapped)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, PIPE_NAME_FORMAT, interfaceNumber, pipe);
    return m_io.Open(m_path + suffix, overlapped);
}

iomgr::Handle DriverRig::OpenNamed(const std::string& suffix, bool overlapped) { return m_io.Open(m_path + suffix, overlapped); }

DriverRig::Result DriverRig::Control(iomgr::Handle handle, std::uint32_t code, const Bytes& input,
                                     std::uint32_t outputLength)
{
    // The 0xFF bytes and the 0xFFFFFFFF count let a test tell what was left untouched from zeros
    // that were written.
    Result result{false, 0, 0xFFFFFFFF, Bytes(outputLength, 0xFF)};
    result.ok = m_io.Control(handle, code, input.empty() ? nullptr : input.data(), static_cast<std::uint32_t>(input.size()),
                           outputLength != 0 ? result.output.data() : nullptr, outputLength, &result.returned);
    // The last error is read only after a failure and before another I/O call can replace it.
    result.error = result.ok ? 0 : m_io.LastError();
    return result;
}

DriverRig::Result DriverRig::DirectControl(std::uint32_t code, std::uint32_t outputLength)
{
    auto* device = m_fw.DeviceHandle();
    auto request = std::make_unique<driverfw::CRequest>(m_fw.NextSerial(), driverfw::RequestOrigin::FromAbove,
                                                       WdfRequestTypeDeviceControl, "direct device control");
    Bytes system(outputLength, iomgr::POISON_BYTE);
    Result result{false, 0, 0, {}};
    // The plain pointer stays usable after Adopt takes over the unique_ptr.
    driverfw::CRequest* r = request.get();
    r->m_device = device;
    r->m_queue = device->m_defaultQueue;
    r->m_ioctlCode = code;
    r->m_outputLength = outputLength;
    r->m_systemBuffer = system.empty() ? nullptr : system.data();
    // The callback refers to two locals, so the driver must complete the request before this
    // function returns. A request never completed shows as ok false with error 0.
    r->m_onComplete = [&result, &system](driverfw::CRequest& done) {
        result.ok = NT_SUCCESS(done.m_status);
        result.error = iomgr::Win32ErrorOf(done.m_status);
        result.returned = static_cast<std::uint32_t>(done.m_information);
        // Copies only the bytes the driver reported, capped at the buffer's size.
        result.output.assign(system.begin(), system.begin() + std::min<std::size_t>(done.m_information, system.size()));
    };
    m_fw.Adopt(std::move(request));
    dispusb_EvtIoDeviceControl(device->m_defaultQueue, r, outputLength, 0, code);
    return result;
}

void DriverRig::ExpectClean()
{
    m_fw.Remove();
    // Open handles keep the device object and its leak checks until they close.
    m_io.CloseAll();
    EXPECT_THAT(m_fw.Misdeeds(), ::testing::IsEmpty());
    EXPECT_EQ(m_fw.Live("pool"), 0u);
    EXPECT_EQ(m_fw.Live("memory"), 0u);
    EXPECT_EQ(m_fw.Live("request"), 0u);
}

Bytes VendorHeader(std::uint16_t function, std::uint32_t flags, std::uint8_t request, std::uint16_t value,
                   std::uint16_t index)
{
    Bytes bytes(VENDOR_REQUEST_HEADER_SIZE);
    // The fields are given by position, with zeros for those the caller cannot choose, so this
    // order must follow the structure's declaration.
    WriteVendorRequestHeader({function, 0, flags, 0, request, value, index, 0}, bytes.data());
    return bytes;
}

} // namespace drivertest
