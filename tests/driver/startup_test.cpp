/*
 * Starts, stops and restarts the driver against a simulated USB display and checks both the status
 * that comes back and what the driver read, stored or left allocated. A default DriverRig arrives
 * with the device already started. Passing false as its third argument leaves the start to the
 * test, so that a fault can be planted between setup and start. Tests that watch or break the
 * driver's load or the device add build the framework and display by hand instead. Failed starts
 * are also checked for misdeeds and for pool blocks still alive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/driver/driver_rig.h"

namespace drivertest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using usbdevice::DisplayConfig;
using usbdevice::Malformation;

// Keeps the order of the display's request log, so a test sees both how many configuration reads a
// start made and what length each one asked for. Reads of other descriptor types are left out.
std::vector<std::uint32_t> ConfigurationRequestLengths(const usbdevice::CSimulatedUsbDisplay& display)
{
    std::vector<std::uint32_t> lengths;
    for (const auto& r : display.DescriptorRequests())
        if (r.type == USB_CONFIGURATION_DESCRIPTOR_TYPE)
            lengths.push_back(r.length);
    return lengths;
}

// Reaches into the driver's own context for fields that no request reports. One test also writes
// through this pointer to plant a wrong value.
DEVICE_CONTEXT* Context(DriverRig& rig) { return GetDeviceContext(rig.m_fw.DeviceHandle()); }

TEST(DriverStart, ReadsNineBytesThenTheWholeConfiguration)
{
    DriverRig rig;
    const auto total = static_cast<std::uint32_t>(rig.m_display.Descriptors().configuration.size());
    // The first 9 bytes are the configuration descriptor itself, which carries the total length.
    // Only then can the second read ask for exactly that many bytes.
    EXPECT_THAT(ConfigurationRequestLengths(rig.m_display), ElementsAre(9u, total));
    // The device descriptor must come first in the log, before either configuration read.
    EXPECT_EQ(rig.m_display.DescriptorRequests().front().type, USB_DEVICE_DESCRIPTOR_TYPE);
    EXPECT_TRUE(rig.m_display.Configured());
    DEVICE_CONTEXT* context = Context(rig);
    EXPECT_EQ(context->UsbDeviceDescriptor.idVendor, 0x2F1A);
    // Bit 7 of an endpoint address gives the direction: 0x81 is IN endpoint 1, 0x02 is OUT
    // endpoint 2.
    EXPECT_EQ(context->BulkInEndpoint, 0x81u);
    EXPECT_EQ(context->BulkOutEndpoint, 0x02u);
    // This one is an ASSERT because the next line dereferences the pointer.
    ASSERT_NE(context->PipeTable[1], nullptr);
    EXPECT_EQ(context->PipeTable[1]->MaximumTransferSize, 4096u);
    EXPECT_EQ(context->PipeTable[2], nullptr);
    rig.ExpectClean();
}

TEST(DriverStart, ATotalLengthOfNineNeedsOneRequest)
{
    DisplayConfig config;
    // With no interface the configuration is its 9-byte header alone, so the first read already
    // holds everything. The start must still succeed, with an empty pipe table.
    config.hasInterface = false;
    DriverRig rig(config);
    EXPECT_THAT(ConfigurationRequestLengths(rig.m_display), ElementsAre(9u));
    EXPECT_EQ(Context(rig)->PipeTable[0], nullptr);
    rig.ExpectClean();
}

// Each endpoint row gives address, transfer type (2 bulk, 3 interrupt), packet size and interval.
// In the seven-endpoint case 0x87 gets no slot in the pipe table and yet ends up as
// BulkInEndpoint, so the bulk addresses do not depend on the table having room. Within one
// direction the last bulk endpoint wins: 0x81, then 0x85, then 0x87.
TEST(DriverStart, EndpointChoices)
{
    const struct {
        const char* name;
        std::vector<usbdevice::EndpointSpec> endpoints;
        bool classDescriptors;
        std::uint32_t bulkIn, bulkOut;
        int pipes;
    } cases[] = {
        {"two bulk IN: the second wins", {{0x81, 2, 512, 0}, {0x83, 2, 512, 0}, {0x02, 2, 512, 0}}, false, 0x83, 0x02, 3},
        {"seven endpoints: six kept",
         {{0x81, 2, 64, 0}, {0x02, 2, 64, 0}, {0x83, 3, 8, 1}, {0x04, 2, 64, 0}, {0x85, 2, 64, 0}, {0x06, 2, 64, 0},
          {0x87, 2, 64, 0}},
         false, 0x87, 0x06, 6},
        {"class descriptors between endpoints", {{0x81, 2, 512, 0}, {0x02, 2, 512, 0}}, true, 0x81, 0x02, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayConfig config;
        config.endpoints = c.endpoints;
        config.classDescriptorsBetweenEndpoints = c.classDescriptors;
        DriverRig rig(config);
        DEVICE_CONTEXT* context = Context(rig);
        EXPECT_EQ(context->BulkInEndpoint, c.bulkIn);
        EXPECT_EQ(context->BulkOutEndpoint, c.bulkOut);
        int pipes = 0;
        for (int i = 0; i < MAX_PIPES; ++i) {
            if (context->PipeTable[i] == nullptr)
                continue;
            // Slot i must hold the i-th endpoint of the configuration, because callers name a pipe
            // by its number. Class descriptors in between must not shift the numbering.
            EXPECT_EQ(context->PipeTable[i]->EndpointAddress, c.endpoints[i].address) << "pipe " << i;
            ++pipes;
        }
        EXPECT_EQ(pipes, c.pipes);
        rig.ExpectClean();
    }
}

// The two statuses tell the faults apart: a configuration whose records do not add up gives the
// configuration error, an answer with fewer bytes than needed gives the data error.
TEST(DriverStart, MalformedConfigurationsFailCleanly)
{
    const struct {
        Malformation malformation;
        NTSTATUS status;
    } cases[] = {
        {Malformation::ZeroLength, STATUS_DEVICE_CONFIGURATION_ERROR},
        {Malformation::OverlongLength, STATUS_DEVICE_CONFIGURATION_ERROR},
        {Malformation::FewerEndpoints, STATUS_DEVICE_CONFIGURATION_ERROR},
        {Malformation::TotalLengthBeyondData, STATUS_DEVICE_DATA_ERROR},
        {Malformation::EmptyAnswer, STATUS_DEVICE_DATA_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.malformation));
        DisplayConfig config;
        config.malformation = c.malformation;
        DriverRig rig(config, driverfw::Mode::Deterministic, false);
        EXPECT_EQ(rig.m_fw.Start(), c.status);
        // The refusal has to come before the device is switched into the configuration.
        EXPECT_FALSE(rig.m_display.Configured());
        EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
        EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
    }
}

TEST(DriverStart, DescriptorReadFailureLeavesNothing)
{
    DriverRig rig({}, driverfw::Mode::Deterministic, false);
    // The request's own status comes back from the start unchanged; the USB status beside it is
    // not what the caller sees.
    rig.m_display.FailDescriptor(USB_CONFIGURATION_DESCRIPTOR_TYPE, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
    EXPECT_EQ(rig.m_fw.Start(), STATUS_UNSUCCESSFUL);
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
}

// Every allocation the start makes, failed in turn.
TEST(DriverStart, EachAllocationFailureFailsTheStartWithNothingLeft)
{
    // Pairs of an allocation key and a count from 1, naming the allocation that is to fail.
    std::vector<std::pair<std::string, std::size_t>> points;
    {
        // A probe run without faults finds out how many allocations the start makes, so the test
        // follows the driver when that number changes.
        DriverRig probe({}, driverfw::Mode::Deterministic, false);
        const std::vector<std::string> keys = {"pool:ZD00", "pool:Usbd", "usbdevice"};
        std::map<std::string, std::size_t> before;
        // Loading the driver and adding the device may allocate under the same keys, so their
        // share is taken off. If a key stood at 3 before the start and at 5 after it, the points
        // are that key with 1 and with 2.
        for (const auto& k : keys)
            before[k] = probe.m_fw.Allocations(k);
        ASSERT_EQ(probe.m_fw.Start(), STATUS_SUCCESS);
        for (const auto& k : keys)
            for (std::size_t n = 1; n <= probe.m_fw.Allocations(k) - before[k]; ++n)
                points.emplace_back(k, n);
    }
    // Without this floor, a probe that counted nothing would leave the loop below empty and the
    // test would pass unproven.
    ASSERT_GE(points.size(), 8u) << "device descriptor, its request, two configuration reads, list, request, copies";
    for (const auto& [key, nth] : points) {
        SCOPED_TRACE(key + " #" + std::to_string(nth));
        // Each point gets a fresh rig, and the failure is armed only after setup, so it strikes
        // inside the start.
        DriverRig rig({}, driverfw::Mode::Deterministic, false);
        rig.m_fw.FailAllocation(key, nth);
        EXPECT_EQ(rig.m_fw.Start(), STATUS_INSUFFICIENT_RESOURCES);
        EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
        EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
    }
}

TEST(DriverStart, DeviceAddFailuresReturnTheirStatus)
{
    // The failure is armed after the load, so it hits the first object of that kind made during
    // the device add. A count of zero devices shows that the half-made one is gone.
    for (const char* key : {"device", "spinlock", "queue", "interface"}) {
        SCOPED_TRACE(key);
        driverfw::CFramework fw;
        usbdevice::CSimulatedUsbDisplay display(fw);
        ASSERT_EQ(fw.LoadDriver(DriverEntry), STATUS_SUCCESS);
        fw.FailAllocation(key, 1);
        EXPECT_EQ(fw.AddDevice(display), STATUS_INSUFFICIENT_RESOURCES);
        EXPECT_EQ(fw.DeviceCount(), 0u);
    }
    driverfw::CFramework fw;
    // A failed driver object is the exception: the load reports STATUS_UNSUCCESSFUL and not the
    // lack of resources.
    fw.FailAllocation("driver", 1);
    EXPECT_EQ(fw.LoadDriver(DriverEntry), STATUS_UNSUCCESSFUL);
}

TEST(DriverStart, StopAndRestart)
{
    DriverRig rig;
    // This handle stays open across the stop and the restart.
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    rig.m_fw.Stop();
    // The stop releases what belongs to the configuration, while the device and its context live
    // on and can still be read here.
    EXPECT_EQ(Context(rig)->UsbConfigurationDescriptor, nullptr);
    EXPECT_EQ(Context(rig)->PipeTable[0], nullptr);
    EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
    WDFUSBDEVICE target = Context(rig)->UsbDevice;
    EXPECT_EQ(rig.m_fw.Start(), STATUS_SUCCESS);
    EXPECT_EQ(Context(rig)->UsbDevice, target) << "the USB target is made once per device";
    // The handle names its pipe by numbers, found again after the restart.
    const auto reset = rig.Control(pipe, IOCTL_BULKUSB_RESET_PIPE, {}, 0);
    EXPECT_TRUE(reset.ok);
    // Interface 0, pipe 0 is endpoint 0x81, so exactly one reset must have reached that endpoint.
    EXPECT_EQ(rig.m_display.PipeResets(0x81), 1);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

TEST(DriverStart, PoolTypeAndZeroingFollowTheSystem)
{
    // From 6.2 on the driver takes non-executable pool, before that plain nonpaged pool. The
    // system counts as zeroing only when it says so and the routine for asking exists: the last
    // row has zeroing on but no routine, and the answer is FALSE.
    const struct {
        ULONG major, minor;
        bool zeroing, routine;
        POOL_TYPE type;
        BOOLEAN zeroedBySystem;
    } cases[] = {
        {10, 0, true, true, NonPagedPoolNx, TRUE},
        {6, 2, false, true, NonPagedPoolNx, FALSE},
        {6, 1, true, true, NonPagedPool, TRUE},
        {6, 1, true, false, NonPagedPool, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " zeroing " << c.zeroing);
        driverfw::CFramework fw;
        // The system must be described before the load, because both globals are already settled
        // when DriverEntry returns.
        fw.SetSystemVersion(c.major, c.minor);
        fw.SetPoolZeroing(c.zeroing);
        fw.SetQueryRoutinePresent(c.routine);
        usbdevice::CSimulatedUsbDisplay display(fw);
        iomgr::CIoManager io(fw);
        ASSERT_EQ(fw.LoadDriver(DriverEntry), STATUS_SUCCESS);
        EXPECT_EQ(g_PoolType, c.type);
        EXPECT_EQ(g_PoolZeroedBySystem, c.zeroedBySystem);
        ASSERT_EQ(fw.AddDevice(display), STATUS_SUCCESS);
        // Without the system's zeroing, blocks arrive dirty: a request
        // block the driver did not clear would be refused by the bus.
        ASSERT_EQ(fw.Start(), STATUS_SUCCESS);
        // The global is only the choice; the type of the last tagged block shows that allocations
        // really use it.
        EXPECT_EQ(fw.LastPoolType(POOL_TAG), c.type);
        const iomgr::Handle pipe = io.Open(io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB)[0] + "\\x");
        const Bytes data = Pattern(100);
        std::uint32_t written = 0;
        EXPECT_TRUE(io.Write(pipe, data.data(), 100, &written));
        io.Close(pipe);
        fw.Remove();
        EXPECT_THAT(fw.Misdeeds(), IsEmpty());
    }
}

// The device descriptor is handed to any caller, so the start takes only a
// whole one: 18 bytes arrived, bLength 18, type 1.
TEST(DriverStart, AMalformedDeviceDescriptorFailsTheStart)
{
    using usbdevice::DeviceDescriptorFault;
    for (const DeviceDescriptorFault fault : {DeviceDescriptorFault::Short, DeviceDescriptorFault::LongLength,
                                              DeviceDescriptorFault::MaxLength, DeviceDescriptorFault::WrongType}) {
        SCOPED_TRACE(static_cast<int>(fault));
        DisplayConfig config;
        config.deviceFault = fault;
        DriverRig rig(config, driverfw::Mode::Deterministic, false);
        EXPECT_EQ(rig.m_fw.Start(), STATUS_DEVICE_DATA_ERROR);
        // The device descriptor is judged before any configuration read is sent.
        EXPECT_THAT(ConfigurationRequestLengths(rig.m_display), IsEmpty());
        rig.ExpectClean();
    }
}

// A started device hands out its 18 bytes, never more of the context, even
// when the context's copy claims 255 (as it would after a start that took
// a descriptor's bLength on trust).
TEST(DriverStart, TheDescriptorRequestAnswersEighteenBytes)
{
    DriverRig rig;
    // The value is planted after the start, since a start would refuse such a descriptor. Byte 0
    // of the answer is bLength, so it comes back as 255 while the length stays 18.
    Context(rig)->UsbDeviceDescriptor.bLength = 255;
    Bytes expected = rig.m_display.Descriptors().device;
    expected[0] = 255;
    const iomgr::Handle control = rig.OpenBare();
    const auto r = rig.Control(control, IOCTL_ZDUSB_GETDESCRIPTOR, {}, 255);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.returned, 18u);
    EXPECT_EQ(Bytes(r.output.begin(), r.output.begin() + 18), expected);
    EXPECT_EQ(r.output[18], 0xFF);
    rig.m_io.Close(control);
    rig.ExpectClean();
}

// The bus takes the select-configuration request but refuses the
// configuration in the request block's own status: the start fails with a
// status of the system's, never the USB status read as one.
TEST(DriverStart, ARefusedConfigurationFailsTheStart)
{
    const struct {
        USBD_STATUS urb;
        NTSTATUS start;
    } cases[] = {
        {USBD_STATUS_DEV_NOT_RESPONDING, STATUS_DEVICE_DATA_ERROR},
        {USBD_STATUS_STALL_PID, STATUS_DEVICE_DATA_ERROR},
        {USBD_STATUS_DEVICE_GONE, STATUS_NO_SUCH_DEVICE},
        {USBD_STATUS_INSUFFICIENT_RESOURCES, STATUS_INSUFFICIENT_RESOURCES},
        {USBD_STATUS_INVALID_PARAMETER, STATUS_INVALID_PARAMETER},
        {static_cast<USBD_STATUS>(0xC0000000), STATUS_UNSUCCESSFUL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.urb);
        DriverRig rig({}, driverfw::Mode::Deterministic, false);
        // The request itself succeeds, so only the status inside the request block tells of the
        // refusal. A stall there becomes STATUS_DEVICE_DATA_ERROR, and a code without a
        // counterpart becomes STATUS_UNSUCCESSFUL.
        rig.m_display.FailSelectConfiguration(STATUS_SUCCESS, c.urb);
        EXPECT_EQ(rig.m_fw.Start(), c.start);
        EXPECT_FALSE(rig.m_fw.Started());
        rig.ExpectClean();
    }
}

// A descriptor that keeps growing is read twice, then refused.
TEST(DriverStart, AGrowingConfigurationIsReadTwiceThenRefused)
{
    DisplayConfig config;
    config.growingTotalLength = true;
    DriverRig rig(config, driverfw::Mode::Deterministic, false);
    EXPECT_EQ(rig.m_fw.Start(), STATUS_DEVICE_DATA_ERROR);
    // The limit matters because a device whose total length outgrows every read would otherwise
    // keep the start rereading.
    EXPECT_EQ(ConfigurationRequestLengths(rig.m_display).size(), 2u);
    rig.ExpectClean();
}

// Pool blocks come back dirty although the system says it zeroes pool:
// the driver clears every block itself. Dirty request blocks, transfer
// fields and interface arrays would fail the vendor request, lose the
// read's bytes and overrun the heap at the stop.
TEST(DriverStart, DirtyPoolBlocksAreClearedByTheDriver)
{
    DriverRig rig;
    // The test means something only while the system claims to zero its pool, so that claim is
    // checked first.
    ASSERT_TRUE(rig.m_fw.PoolZeroing());
    const iomgr::Handle control = rig.OpenBare();
    rig.m_display.ScriptControl(Answer::WithData(Pattern(8)));
    const auto vendor = rig.Control(control, IOCTL_ZDUSB_VENDORREQUEST_IN, VendorHeader(0x17, 2, 1, 0, 0), 8);
    EXPECT_TRUE(vendor.ok) << vendor.error;
    EXPECT_EQ(vendor.output, Pattern(8));
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    // The device answers 100 bytes to a 512-byte read, so the count must come from the transfer
    // and not from the buffer size.
    rig.m_display.QueueIn(0x81, Answer::WithData(Pattern(100)));
    Bytes buffer(512);
    std::uint32_t got = 0;
    EXPECT_TRUE(rig.m_io.Read(pipe, buffer.data(), 512, &got));
    EXPECT_EQ(got, 100u);
    rig.m_io.Close(pipe);
    rig.m_io.Close(control);
    // Stopping here runs the release of the interface arrays before the final check.
    rig.m_fw.Stop();
    rig.ExpectClean();
}

} // namespace
} // namespace drivertest
