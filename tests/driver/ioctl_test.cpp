/*
 * Sends device-control requests to the driver and checks both ends: the error, byte count and
 * bytes the caller gets, and the control requests, resets and aborts the device recorded. A test
 * builds a DriverRig, opens handles, scripts answers through m_display where it needs them, and
 * then sends codes with Control, or with DirectControl where no handle is involved. An answer has
 * to be scripted before the request that consumes it. Handles are closed before ExpectClean, which
 * ends each run of a rig. The last test covers the hex dump and the code names instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/driver/driver_rig.h"

namespace drivertest {
namespace {

using ::testing::IsEmpty;

// The defaults suit descriptors that need no index or language, so Descriptor(1) asks for the
// device descriptor and Descriptor(2) for the configuration.
Bytes Descriptor(std::uint8_t type, std::uint8_t index = 0, std::uint16_t language = 0)
{
    Bytes bytes(DESCRIPTOR_REQUEST_SIZE);
    WriteDescriptorRequest({type, index, language}, bytes.data());
    return bytes;
}

Bytes EndpointStatus(std::uint16_t recipient, std::uint16_t endpoint)
{
    Bytes bytes(ENDPOINT_STATUS_REQUEST_SIZE);
    WriteEndpointStatusRequest({recipient, endpoint}, bytes.data());
    return bytes;
}

// Takes a by value and appends to that copy, so a header passed as an lvalue stays unchanged for
// the caller.
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each code of the contract on the control handle, with too-short and
// empty buffers. The caller's buffer is pre-filled with 0xFF: what the
// driver reports as information is exactly what comes back, and nothing
// past it.
TEST(DriverControl, ContractTable)
{
    DriverRig rig;
    const auto& d = rig.m_display.Descriptors();
    const auto total = static_cast<std::uint32_t>(d.configuration.size());
    // Makes the two endpoints differ: the status rows expect {1, 0} for 0x81 and {0, 0} for 0x02,
    // so an answer for the wrong endpoint shows.
    rig.m_display.SetEndpointStatus(0x81, 1);
    const iomgr::Handle control = rig.OpenBare();

    // The two ways to get a configuration treat a small buffer differently. GET_CONFIG_DESCRIPTOR
    // needs room for all of it and fails at total - 1, while READ_DESCRIPTOR cuts the answer to
    // the caller's length, so 9 bytes of output get the first 9 bytes. The 65536-byte vendor rows
    // sit one past the largest value that the 16-bit length of a USB setup packet can hold.
    const struct {
        const char* name;
        std::uint32_t code;
        Bytes input;
        std::uint32_t outputLength;
        std::uint32_t error;
        Bytes expected; // what the caller receives; its length is the byte count
    } cases[] = {
        {"configuration, exact", IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, {}, total, 0, d.configuration},
        {"configuration, larger", IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, {}, total + 8, 0, d.configuration},
        {"configuration, one short", IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, {}, total - 1, iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"configuration, empty", IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, {}, 0, iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"device descriptor", IOCTL_ZDUSB_GETDESCRIPTOR, {}, 18, 0, d.device},
        {"device descriptor, short", IOCTL_ZDUSB_GETDESCRIPTOR, {}, 17, iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"check", IOCTL_ZDUSB_CHECK, {}, 4, 0, {1, 0, 0, 0}},
        {"check, short", IOCTL_ZDUSB_CHECK, {}, 3, iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"read device descriptor", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(1), 18, 0, d.device},
        {"read configuration, caller's length", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(2), 255, 0, d.configuration},
        {"read configuration, 9 bytes", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(2), 9,
         0, Bytes(d.configuration.begin(), d.configuration.begin() + 9)},
        {"read qualifier", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(6), 10, 0, d.qualifier},
        {"read other speed", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(7), 255, 0, d.otherSpeed},
        {"read string descriptor", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(3), 255, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"read, no output", IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(1), 0, iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"read, 2-byte input", IOCTL_ZDUSB_READ_DESCRIPTOR, {1, 0}, 18, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"endpoint status", IOCTL_ZDUSB_GET_STATUS_ENDPOINT, EndpointStatus(2, 0x81), 2, 0, {1, 0}},
        {"endpoint status, OUT", IOCTL_ZDUSB_GET_STATUS_ENDPOINT, EndpointStatus(2, 0x02), 2, 0, {0, 0}},
        {"endpoint status, recipient 0", IOCTL_ZDUSB_GET_STATUS_ENDPOINT, EndpointStatus(0, 0x81), 2,
         iomgr::ERROR_INVALID_PARAMETER, {}},
        {"endpoint status, short input", IOCTL_ZDUSB_GET_STATUS_ENDPOINT, {2, 0, 0x81}, 2,
         iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"endpoint status, short output", IOCTL_ZDUSB_GET_STATUS_ENDPOINT, EndpointStatus(2, 0x81), 1,
         iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"abort of both endpoints", IOCTL_ZDUSB_ABORT_PIPE, {}, 0, 0, {}},
        {"reset device", IOCTL_BULKUSB_RESET_DEVICE, {}, 0, 0, {}},
        {"reset pipe without a pipe", IOCTL_BULKUSB_RESET_PIPE, {}, 0, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"abort without a pipe", IOCTL_ZDUSB_ABORT_PIPE_HANDLE, {}, 0, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"vendor in, 15-byte header", IOCTL_ZDUSB_VENDORREQUEST_IN, Bytes(15), 8, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"vendor in, no output", IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x17, 2, 1, 0, 0), 0,
         iomgr::ERROR_INSUFFICIENT_BUFFER, {}},
        {"vendor in, function 0x09", IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x09, 2, 1, 0, 0), 8,
         iomgr::ERROR_INVALID_PARAMETER, {}},
        {"vendor in, 65536 bytes", IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x17, 2, 1, 0, 0), 65536,
         iomgr::ERROR_INVALID_PARAMETER, {}},
        {"vendor out, 15-byte header", IOCTL_ZDUSB_VENDORREQUEST_OUT, Bytes(15), 0, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"vendor out, function 0x21", IOCTL_ZDUSB_VENDORREQUEST_OUT, VendorHeader(0x21, 0, 1, 0, 0), 0,
         iomgr::ERROR_INVALID_PARAMETER, {}},
        {"vendor out, 65536-byte data", IOCTL_ZDUSB_VENDORREQUEST_OUT,
         Concat(VendorHeader(0x17, 0, 1, 0, 0), Bytes(65536)), 0, iomgr::ERROR_INVALID_PARAMETER, {}},
        {"unknown code", 0x220028, {}, 4, iomgr::ERROR_INVALID_FUNCTION, {}},
    };
    // The rows share one rig and one handle and run in order, so the handle must still work after
    // the device reset row. Anything a row changes on the device is seen by the rows after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = rig.Control(control, c.code, c.input, c.outputLength);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.returned, c.expected.size());
        // The min keeps the slice inside the output buffer: if more bytes are expected than the
        // buffer holds, the comparison fails instead of reading past the end.
        EXPECT_EQ(Bytes(r.output.begin(), r.output.begin() + std::min(r.output.size(), c.expected.size())), c.expected);
        // Starts at the expected length, so a refused request, which expects no bytes, must leave
        // the whole buffer at 0xFF.
        for (std::size_t i = c.expected.size(); i < r.output.size(); ++i)
            ASSERT_EQ(r.output[i], 0xFF) << "byte " << i << " came back";
    }
    EXPECT_THAT(rig.m_display.ControlRequests(), IsEmpty()) << "no refused vendor request reached the device";
    // Exactly one row asks for a device reset, and no other row may cause one.
    EXPECT_EQ(rig.m_display.PortResets(), 1);
    rig.m_io.Close(control);
    rig.ExpectClean();
}

// Takes three vendor reads through the three ways they can end: with data, with a stall and with
// no answer at all.
TEST(DriverControl, VendorInReportsWhatTheDeviceSent)
{
    DriverRig rig;
    const iomgr::Handle control = rig.OpenBare();
    rig.m_display.ScriptControl(Answer::WithData({9, 8, 7, 6, 5}));
    // The caller offers 64 bytes and the device sends 5. The setup packet must ask for all 64,
    // while the caller is told 5.
    const auto r = rig.Control(control, IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x18, 2, 0xA1, 0x1234, 0x0056), 64);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.returned, 5u);
    EXPECT_EQ(Bytes(r.output.begin(), r.output.begin() + 5), (Bytes{9, 8, 7, 6, 5}));
    EXPECT_EQ(r.output[5], 0xFF) << "no request header or poison reaches the caller";
    const auto records = rig.m_display.ControlRequests();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].function, 0x18);
    // 0xC1 is 0x80 for device to host, 0x40 for vendor and 0x01 for interface. The type and
    // recipient follow from the function code in the header, here 0x18.
    EXPECT_EQ(records[0].requestType, 0xC1) << "device to host, vendor, interface";
    EXPECT_EQ(records[0].request, 0xA1);
    EXPECT_EQ(records[0].value, 0x1234);
    EXPECT_EQ(records[0].index, 0x0056);
    EXPECT_EQ(records[0].length, 64);

    rig.m_display.ScriptControl(Answer::Stall());
    // The header's second value is 0 here and 2 above, yet both requests go out with the
    // device-to-host bit set: the control code sets the direction, not that value.
    const auto stalled = rig.Control(control, IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x1A, 0, 1, 0, 0), 4);
    EXPECT_FALSE(stalled.ok);
    EXPECT_EQ(stalled.returned, 0u);
    EXPECT_EQ(rig.m_display.ControlRequests().back().requestType, 0xA0) << "class, device";

    rig.m_display.ScriptControl(Answer::NoAnswer());
    const auto before = rig.m_fw.Clock().Now();
    const auto silent = rig.Control(control, IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x17, 2, 1, 0, 0), 4);
    EXPECT_EQ(silent.error, iomgr::ERROR_SEM_TIMEOUT);
    // The difference must be exact: the request ends by its own time limit, neither sooner nor
    // later.
    EXPECT_EQ(rig.m_fw.Clock().Now() - before, 5'000u);
    rig.m_io.Close(control);
    rig.ExpectClean();
}

// The count returned is the smaller of the data sent and the output length. With 5 bytes of data,
// an output of 2 gives 2 and an output of 16 gives 5.
TEST(DriverControl, VendorOutNeverReportsMoreThanTheOutputHolds)
{
    const struct {
        std::size_t data;
        std::uint32_t output;
        std::uint32_t returned;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {5, 2, 2}, {5, 16, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data << " bytes, output " << c.output);
        // A new rig for each row keeps the device's record list at one entry, which the size check
        // below relies on.
        DriverRig rig;
        const iomgr::Handle control = rig.OpenBare();
        const Bytes data = Pattern(c.data, 1);
        // The second header value has all its bits set, and the request must still go out as host
        // to device, 0x43.
        const auto r = rig.Control(control, IOCTL_ZDUSB_VENDORREQUEST_OUT,
                                   Concat(VendorHeader(0x20, 0xFFFFFFFF, 0x33, 7, 8), data), c.output);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.returned, c.returned);
        const auto records = rig.m_display.ControlRequests();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].requestType, 0x43) << "host to device, vendor, other";
        // The output length limits only the reported count. In the row with 5 bytes and an output
        // of 2, the device still receives all 5.
        EXPECT_EQ(records[0].length, c.data);
        EXPECT_EQ(records[0].data, data);
        rig.m_io.Close(control);
        rig.ExpectClean();
    }
}

// CHECK reports the device state in its four output bytes, not through the error: asleep it
// succeeds with 0, and after the wake it answers 1.
TEST(DriverControl, CheckIsZeroOutsideD0AndBeforeStart)
{
    DriverRig rig;
    rig.m_fw.Sleep();
    auto r = rig.DirectControl(IOCTL_ZDUSB_CHECK, 4);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.output, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(rig.m_fw.Wake(), STATUS_SUCCESS);
    r = rig.DirectControl(IOCTL_ZDUSB_CHECK, 4);
    EXPECT_EQ(r.output, (Bytes{1, 0, 0, 0}));
    rig.m_fw.Stop();
    r = rig.DirectControl(IOCTL_ZDUSB_CHECK, 4);
    EXPECT_EQ(r.output, (Bytes{0, 0, 0, 0}));
    // CHECK still gives its zero answer after the stop, but a request that needs the configuration
    // fails.
    r = rig.DirectControl(IOCTL_BULKUSB_GET_CONFIG_DESCRIPTOR, 64);
    EXPECT_EQ(r.error, iomgr::ERROR_BAD_COMMAND) << "no descriptor before a start";
    rig.ExpectClean();
}

// Pipe 0 of interface 0 is endpoint 0x81 and pipe 1 is 0x02, so the per-endpoint counters show
// which pipe a handle stands for.
TEST(DriverControl, PipeRequestsUseTheHandlesPipe)
{
    DriverRig rig;
    const iomgr::Handle in = rig.OpenPipe(0, 0);
    const iomgr::Handle out = rig.OpenPipe(0, 1);
    const iomgr::Handle unnamed = rig.OpenNamed("\\data");
    // This name has the form of a pipe name, but the interface has no pipe 2. Pipe requests on the
    // handle must fail just as they do on one whose name is no pipe name.
    const iomgr::Handle missing = rig.OpenPipe(0, 2);
    EXPECT_TRUE(rig.Control(out, IOCTL_BULKUSB_RESET_PIPE, {}, 0).ok);
    EXPECT_EQ(rig.m_display.PipeResets(0x02), 1);
    EXPECT_EQ(rig.m_display.PipeResets(0x81), 0);
    EXPECT_TRUE(rig.Control(in, IOCTL_ZDUSB_ABORT_PIPE_HANDLE, {}, 0).ok);
    EXPECT_EQ(rig.m_display.Aborts(0x81), 0) << "nothing in flight: no abort needed";
    for (iomgr::Handle h : {unnamed, missing}) {
        EXPECT_EQ(rig.Control(h, IOCTL_BULKUSB_RESET_PIPE, {}, 0).error, iomgr::ERROR_INVALID_PARAMETER);
        EXPECT_EQ(rig.Control(h, IOCTL_ZDUSB_ABORT_PIPE_HANDLE, {}, 0).error, iomgr::ERROR_INVALID_PARAMETER);
    }
    // Any handle still carries bulk data.
    const Bytes data = Pattern(10);
    std::uint32_t written = 0;
    EXPECT_TRUE(rig.m_io.Write(unnamed, data.data(), 10, &written));
    for (iomgr::Handle h : {in, out, unnamed, missing})
        rig.m_io.Close(h);
    rig.ExpectClean();
}

// 0x220014 with a descriptor request reads; with no input it aborts.
TEST(DriverControl, DescriptorReadAndAbortToldApartByInput)
{
    DriverRig rig;
    const iomgr::Handle control = rig.OpenBare();
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    // With no answer from the device the bulk read stays pending, so the test can see which of the
    // two requests ends it.
    rig.m_display.QueueIn(0x81, Answer::NoAnswer());
    Bytes buffer(64);
    iomgr::Overlapped ov;
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 64, nullptr, &ov));
    EXPECT_TRUE(rig.Control(control, IOCTL_ZDUSB_READ_DESCRIPTOR, Descriptor(1), 18).ok);
    // A wait of 0 only polls, so the clock does not move towards the read's own time-out.
    EXPECT_FALSE(rig.m_io.Wait(ov, 0)) << "a descriptor read leaves the bulk read alone";
    EXPECT_EQ(rig.m_display.Aborts(0x81), 0);
    EXPECT_TRUE(rig.Control(control, IOCTL_ZDUSB_ABORT_PIPE, {}, 0).ok);
    // An aborted read ends as a success, not as an error.
    EXPECT_TRUE(rig.m_io.Result(pipe, ov, nullptr, true));
    EXPECT_EQ(rig.m_display.Aborts(0x81), 1);
    rig.m_io.Close(pipe);
    rig.m_io.Close(control);
    rig.ExpectClean();
}

// A second abort while the first is sending its abort request returns at
// once: the device sees one abort.
TEST(DriverControl, SimultaneousAbortsSendOneAbort)
{
    DriverRig rig;
    const iomgr::Handle control = rig.OpenBare();
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    const iomgr::Handle second = rig.OpenPipe(0, 0);
    rig.m_display.QueueIn(0x81, Answer::NoAnswer());
    Bytes buffer(64);
    iomgr::Overlapped ov;
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 64, nullptr, &ov));
    // Lets the started read settle first, so that the work posted below is left for the first
    // abort's wait.
    rig.m_fw.Clock().RunPending();
    bool secondOk = false;
    // Runs while the first abort waits for its request block.
    rig.m_fw.Clock().Post([&] { secondOk = rig.Control(second, IOCTL_ZDUSB_ABORT_PIPE_HANDLE, {}, 0).ok; });
    EXPECT_TRUE(rig.Control(control, IOCTL_ZDUSB_ABORT_PIPE, {}, 0).ok);
    // The second abort reports success although it sent nothing itself.
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(rig.m_display.Aborts(0x81), 1);
    EXPECT_TRUE(rig.m_io.Result(pipe, ov, nullptr, true));
    // The flag is down again: a later abort of a busy pipe goes out.
    rig.m_display.QueueIn(0x81, Answer::NoAnswer());
    // The overlapped structure and the buffer can be used again because Result has already seen
    // the first read end.
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 64, nullptr, &ov));
    EXPECT_TRUE(rig.Control(second, IOCTL_ZDUSB_ABORT_PIPE_HANDLE, {}, 0).ok);
    // The counter runs over the whole test: one abort from the first half and one from this call.
    EXPECT_EQ(rig.m_display.Aborts(0x81), 2);
    for (iomgr::Handle h : {control, pipe, second})
        rig.m_io.Close(h);
    rig.ExpectClean();
}

// An abort of both endpoints that fails early must still clear AbortInProgress, or later aborts
// would return at once without doing anything.
TEST(DriverControl, AbortWithoutAPipeStillLowersTheFlag)
{
    usbdevice::DisplayConfig config;
    // Leaves the device with 0x81 alone, so the abort finds no OUT pipe.
    config.endpoints = {{0x81, 2, 512, 0}};
    DriverRig rig(config);
    const iomgr::Handle control = rig.OpenBare();
    // The second pass matters: with the flag still raised, the call would return early with
    // success, as a simultaneous abort does, and not with this error.
    for (int i = 0; i < 2; ++i) {
        const auto r = rig.Control(control, IOCTL_ZDUSB_ABORT_PIPE, {}, 0);
        EXPECT_EQ(r.error, iomgr::ERROR_NO_SYSTEM_RESOURCES) << "no bulk OUT pipe, each time";
    }
    EXPECT_FALSE(GetDeviceContext(rig.m_fw.DeviceHandle())->AbortInProgress);
    rig.m_io.Close(control);
    rig.ExpectClean();
}

TEST(DriverTrace, ShowBufWritesSixteenBytesALine)
{
    DriverRig rig;
    Bytes data(32);
    // From i = 29 the product no longer fits a byte: 29 * 9 = 261 is stored as 0x05, which is why
    // 05 follows fc in the dump.
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<std::uint8_t>(i * 9);
    // Drops what the rig's start may have written, since the checks compare the complete output.
    rig.m_fw.ClearDebugOutput();
    ShowBuf(data.data(), 32);
    EXPECT_EQ(rig.m_fw.DebugOutput(), "") << "nothing while tracing is off";
    g_TraceEnabled = TRUE;
    ShowBuf(data.data(), 32);
    // A last line of fewer than 16 bytes must still end with a newline.
    ShowBuf(data.data(), 3);
    // The flag is global, so it is lowered before the checks to keep tracing out of the teardown
    // and of later tests.
    g_TraceEnabled = FALSE;
    EXPECT_EQ(rig.m_fw.DebugOutput(),
              " 00 09 12 1b 24 2d 36 3f 48 51 5a 63 6c 75 7e 87\n"
              " 90 99 a2 ab b4 bd c6 cf d8 e1 ea f3 fc 05 0e 17\n"
              " 00 09 12\n");
    EXPECT_STREQ(RequestName(IOCTL_ZDUSB_CHECK), "IOCTL_ZDUSB_CHECK");
    EXPECT_STREQ(RequestName(0x22002C), "UnKnown ioctl");
    rig.ExpectClean();
}

} // namespace
} // namespace drivertest
