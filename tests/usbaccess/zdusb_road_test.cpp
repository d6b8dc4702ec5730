// The whole road: the library's exports, bound to the I/O-manager stand-in,
// through the display's driver on the framework stand-in to the simulated
// display's endpoints.
#include "driver/dispusb.h"
#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"
#include "tests/support/byte_pattern.h"
#include "tests/usbaccess/bound_library.h"
#include "tests/usbaccess/io_manager_port.h"
#include "usbaccess/zdusb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using usbdevice::Answer;
using usbdevice::Bytes;
using usbdevice::DisplayConfig;

// Bit 7 of a USB endpoint address marks the IN direction, so these are endpoint 1 towards the host
// and endpoint 2 towards the display.
constexpr std::uint8_t BULK_IN = 0x81;
constexpr std::uint8_t BULK_OUT = 0x02;

// The driver loaded on the framework stand-in, displays added and started
// as a test asks, and the library's exports bound to the I/O manager.
class CRoad {
public:
    explicit CRoad(driverfw::Mode mode = driverfw::Mode::Deterministic) : m_fw(mode), m_io(m_fw), m_port(m_io)
    {
        EXPECT_EQ(m_fw.LoadDriver(DriverEntry), STATUS_SUCCESS);
    }

    ~CRoad()
    {
        // The library goes first, while the I/O manager and the devices it may still hold handles
        // to exist. The devices are removed after that, and then the framework is asked whether
        // the driver broke any of its rules.
        m_library.reset();
        for (std::size_t i = 0; i < m_fw.DeviceCount(); ++i)
            m_fw.Remove(i);
        // The message is built only if the check fails, so `front` is not called on an empty list.
        EXPECT_TRUE(m_fw.Misdeeds().empty()) << m_fw.Misdeeds().front();
    }

    // Plugs in and starts one display. Serials default to "zd" plus the number of displays so far,
    // which keeps their interface paths apart. The reference stays good as more are added, because
    // the vector holds pointers.
    usbdevice::CSimulatedUsbDisplay& Add(DisplayConfig config = {}, std::string serial = {})
    {
        if (serial.empty())
            serial = "zd" + std::to_string(m_displays.size());
        m_displays.push_back(std::make_unique<usbdevice::CSimulatedUsbDisplay>(m_fw, config, serial));
        EXPECT_EQ(m_fw.AddDevice(*m_displays.back()), STATUS_SUCCESS);
        // The new display's index is its place in `m_displays`, which holds as long as displays
        // are added through this method alone.
        EXPECT_EQ(m_fw.Start(m_displays.size() - 1), STATUS_SUCCESS);
        return *m_displays.back();
    }

    // The interface path of the display added n-th.
    std::string PathOf(std::size_t n) const { return m_io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(n); }

    // The path the library keeps for a slot, or an empty string when the table has none to copy.
    std::string SlotPath(int slot)
    {
        char path[DEVICE_PATH_FIELD];
        return m_library->Access().table.CopySlotPath(slot, path) ? path : "";
    }

    // The order of these members matters: each later one is built on an earlier one, and
    // destruction runs the other way.
    driverfw::CFramework m_fw;
    std::vector<std::unique_ptr<usbdevice::CSimulatedUsbDisplay>> m_displays;
    iomgr::CIoManager m_io;
    CIoManagerUsbPort m_port;
    // Held by pointer so that the destructor can drop the library before it removes the devices.
    std::unique_ptr<CBoundLibrary> m_library = std::make_unique<CBoundLibrary>(m_port);
};

TEST(ZdUsbRoad, NoDisplayGivesMinusOne)
{
    CRoad road;
    EXPECT_EQ(ZdUSB_Open(), -1);
    // One search builds one list, even when that list is empty.
    EXPECT_EQ(road.m_port.ListsBuilt(), 1);
}

// The search reads each display's descriptor through the driver and
// filters on it.
TEST(ZdUsbRoad, SearchFiltersOnTheDescriptorTheDriverReads)
{
    const struct {
        const char* name;
        // Each of the first five cases sets a single flag, and the fields left at zero must then
        // be ignored.
        int flags, deviceClass, subClass, vendor, product, release;
        int display;
    } cases[] = {
        {"class", 0x01, 0x02, 0, 0, 0, 0, 1},
        {"subclass", 0x02, 0, 0x05, 0, 0, 0, 2},
        {"vendor", 0x04, 0, 0, 0x3C4D, 0, 0, 2},
        {"product", 0x08, 0, 0, 0, 0x0C32, 0, 1},
        {"release above 0xFF", 0x10, 0, 0, 0, 0, 0x0123, 2},
        {"no match", 0x1F, 0x02, 0x05, 0x3C4D, 0x0C32, 0x0123, -1},
    };
    for (const auto& c : cases) {
        // A new road for each case, so the first open display lands in slot 0 each time.
        CRoad road;
        DisplayConfig first;
        DisplayConfig second;
        second.deviceClass = 0x02;
        second.productId = 0x0C32;
        DisplayConfig third;
        third.deviceSubClass = 0x05;
        third.vendorId = 0x3C4D;
        third.bcdDevice = 0x0123;
        road.Add(first);
        road.Add(second);
        road.Add(third);
        const int slot = ZdUSB_Open_mask(c.flags, c.deviceClass, c.subClass, c.vendor, c.product, c.release);
        if (c.display < 0) {
            EXPECT_EQ(slot, -1) << c.name;
            continue;
        }
        ASSERT_EQ(slot, 0) << c.name;
        EXPECT_EQ(road.SlotPath(slot), road.PathOf(static_cast<std::size_t>(c.display))) << c.name;
        // The search has to close its interface list once it has found a display, too.
        EXPECT_EQ(road.m_port.ListsOpen(), 0) << c.name;
    }
}

TEST(ZdUsbRoad, SearchPassesOverDisplaysItCannotUse)
{
    CRoad road;
    road.Add({}, "zd0");
    // Makes the first read of the device descriptor fail. The second search below expects this
    // display to answer again.
    road.Add().FailDescriptor(1, STATUS_UNSUCCESSFUL, USBD_STATUS_STALL_PID);
    // A serial that makes the interface path exactly 260 characters long.
    const std::size_t rest = road.PathOf(0).size() - 3;
    // `rest` is the path's length without the three letters of "zd0", so a serial of
    // `DEVICE_PATH_FIELD - rest` letters brings the whole path to exactly the field size.
    road.Add({}, std::string(DEVICE_PATH_FIELD - rest, 'L'));
    road.Add();
    const std::string longPath = road.PathOf(2);
    // A path that fills the field leaves no room for its ending zero, so the library has to pass
    // it over.
    ASSERT_EQ(longPath.size(), DEVICE_PATH_FIELD);

    // Display 0 is held open elsewhere; display 1 does not answer.
    const iomgr::Handle elsewhere = road.m_io.Open(road.PathOf(0));
    ASSERT_NE(elsewhere, iomgr::InvalidHandle());
    // Display 0 is busy, 1 fails its descriptor and 2 has too long a path, so the search reaches
    // display 3.
    ASSERT_EQ(ZdUSB_Open(), 0);
    EXPECT_EQ(road.SlotPath(0), road.PathOf(3));

    // The silent display's handle was closed again and the long one never
    // kept: both open for anyone now.
    EXPECT_EQ(ZdUSB_Open(), 1);
    EXPECT_EQ(road.SlotPath(1), road.PathOf(1));
    const iomgr::Handle longOne = road.m_io.Open(longPath);
    EXPECT_NE(longOne, iomgr::InvalidHandle());
    road.m_io.Close(longOne);
    // Displays 1 and 3 now sit in slots, 0 is still held elsewhere and 2 is still too long, so no
    // display is left.
    EXPECT_EQ(ZdUSB_Open(), -1);
    road.m_io.Close(elsewhere);
}

TEST(ZdUsbRoad, FullTableRefusesTheNextDisplayAndClosesEveryHandle)
{
    CRoad road;
    // One display more than there are slots, hence the `<=`.
    for (int n = 0; n <= DEVICE_SLOT_COUNT; ++n)
        road.Add();
    for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
        ASSERT_EQ(ZdUSB_Open(), slot);
    EXPECT_EQ(ZdUSB_Open(), -1);
    // The last display was opened and let go again.
    const iomgr::Handle last = road.m_io.Open(road.PathOf(DEVICE_SLOT_COUNT));
    // A device handle still held by the library would make this open fail, so success shows it was
    // closed.
    EXPECT_NE(last, iomgr::InvalidHandle());
    road.m_io.Close(last);

    // Each display must be free for others once the table has let go of its slots.
    road.m_library->Access().table.CloseAllDevices();
    for (int n = 0; n < DEVICE_SLOT_COUNT; ++n) {
        const iomgr::Handle again = road.m_io.Open(road.PathOf(static_cast<std::size_t>(n)));
        ASSERT_NE(again, iomgr::InvalidHandle()) << n;
        road.m_io.Close(again);
    }
}

TEST(ZdUsbRoad, CheckAndCloseOfEverySlotState)
{
    CRoad road;
    road.Add();
    road.Add();
    ASSERT_EQ(ZdUSB_Open(), 0);
    ASSERT_EQ(ZdUSB_Open(), 1);
    EXPECT_EQ(ZdUSB_Check(-1), 1);
    EXPECT_EQ(ZdUSB_Check(200), 1);
    EXPECT_EQ(ZdUSB_Check(2), 1) << "a slot never opened";
    EXPECT_EQ(ZdUSB_Check(0), 0) << "a started display";
    // The display vanishes while its slot stays open. That is why the check gives 2 for not ready,
    // and not the 1 of a slot that isn't open.
    road.m_fw.SurpriseRemove(1);
    EXPECT_EQ(ZdUSB_Check(1), 2) << "an unplugged display";
    ZdUSB_Close(300);
    ZdUSB_Close(0);
    // Closing an already closed slot has to do nothing, as does the out-of-range 300 above.
    ZdUSB_Close(0);
    EXPECT_EQ(ZdUSB_Check(0), 1) << "a closed slot";
    // A slot whose display is gone can still be closed.
    ZdUSB_Close(1);
}

// One started display, already open in slot 0, for tests of what can be done with an open slot.
class ZdUsbRoadSlot : public testing::Test {
protected:
    void SetUp() override
    {
        slot = ZdUSB_Open();
        ASSERT_EQ(slot, 0);
    }

    CRoad road;
    // Built after `road` and before `SetUp` runs, so the display is there when `ZdUSB_Open`
    // searches.
    usbdevice::CSimulatedUsbDisplay& display = road.Add();
    int slot = -1;
};

TEST_F(ZdUsbRoadSlot, PipeReadsAndWritesReachTheBulkEndpoints)
{
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 1, 2);
    ASSERT_NE(pipe, InvalidUsbHandle());
    const Bytes sent = Pattern(1000, 3);
    std::uint32_t count = 0;
    ASSERT_TRUE(road.m_io.Write(pipe, sent.data(), static_cast<std::uint32_t>(sent.size()), &count));
    EXPECT_EQ(count, sent.size());
    // The 1000 bytes have to arrive as one transfer, not as several pieces.
    ASSERT_EQ(display.OutTransfers(BULK_OUT).size(), 1u);
    EXPECT_EQ(display.OutTransfers(BULK_OUT)[0], sent);

    const Bytes answer = Pattern(300, 9);
    display.QueueInTransfer(BULK_IN, answer);
    Bytes received(4096);
    // The buffer is larger than the answer on purpose: 300 bytes end in a short packet, which
    // completes the read before 4096 bytes have come.
    ASSERT_TRUE(road.m_io.Read(pipe, received.data(), 4096, &count));
    received.resize(count);
    EXPECT_EQ(received, answer);
    road.m_io.Close(pipe);
}

TEST_F(ZdUsbRoadSlot, OverlappedReadEndsWithItsEventOrItsCancel)
{
    const UsbHandle pipe = ZdUSB_OpenPipe_Overlapped(slot, 0, 0);
    ASSERT_NE(pipe, InvalidUsbHandle());
    Bytes buffer(4096);
    // The record and the buffer have to stay alive until the read has ended, since the request
    // still refers to both.
    iomgr::Overlapped read;
    EXPECT_FALSE(road.m_io.Read(pipe, buffer.data(), 4096, nullptr, &read));
    EXPECT_EQ(road.m_io.LastError(), iomgr::IO_PENDING);
    // Nothing is queued yet, so the wait runs out and the read stays pending.
    EXPECT_FALSE(road.m_io.Wait(read, 10));
    display.QueueInTransfer(BULK_IN, Pattern(100, 1));
    ASSERT_TRUE(road.m_io.Wait(read, 10));
    std::uint32_t count = 0;
    // The read is already complete, so the result is fetched without waiting.
    ASSERT_TRUE(road.m_io.Result(pipe, read, &count, false));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count), Pattern(100, 1));

    iomgr::Overlapped cancelled;
    EXPECT_FALSE(road.m_io.Read(pipe, buffer.data(), 4096, nullptr, &cancelled));
    EXPECT_TRUE(road.m_io.CancelIo(pipe));
    // A cancelled read counts as a success with a count of 0, not as an error.
    ASSERT_TRUE(road.m_io.Result(pipe, cancelled, &count, true));
    EXPECT_EQ(count, 0u) << "the cancelled read ends with the nothing that had arrived";
    road.m_io.Close(pipe);
}

TEST_F(ZdUsbRoadSlot, VendorRequestsReachTheControlEndpoint)
{
    // Recipients 0-3 go out with their vendor kind; 4 sends nothing.
    std::uint8_t none[1] = {};
    // Request numbers 0x40 to 0x44 tell the recipients apart. The comparison turns each result
    // into a yes or no, which has to be yes below 4.
    for (int recipient = 0; recipient <= 4; ++recipient)
        EXPECT_EQ(ZdUSB_VendorRequest(slot, 0, recipient, 0x40 + recipient, 0, 0, 0, none) != 0, recipient < 4)
            << recipient;
    const std::vector<usbdevice::ControlRecord> kinds = display.ControlRequests();
    ASSERT_EQ(kinds.size(), 4u);
    const std::uint16_t functions[] = {0x17, 0x18, 0x19, 0x20};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(kinds[i].function, functions[i]) << i;
        EXPECT_EQ(kinds[i].request, 0x40 + i) << i;
        EXPECT_TRUE(kinds[i].data.empty()) << "an OUT of length 0 has no data stage";
    }

    // The display answers the next control request with three bytes, although eight are asked for.
    display.ScriptControl(Answer::WithData({0xDE, 0xAD, 0xBE}));
    std::uint8_t in[8];
    std::memset(in, 0xFF, sizeof in);
    EXPECT_NE(ZdUSB_VendorRequest(slot, 1, 0, 0xA1, 0x12345, 0x0678, 8, in), 0);
    const Bytes out = Pattern(40, 5);
    EXPECT_NE(ZdUSB_VendorRequest(slot, 0, 1, 0xB2, 0x0102, 0x0304, 40, const_cast<std::uint8_t*>(out.data())), 0);
    // Lengths a control transfer cannot carry never reach the device.
    EXPECT_EQ(ZdUSB_VendorRequest(slot, 0, 0, 1, 0, 0, -1, in), 0);
    EXPECT_EQ(ZdUSB_VendorRequest(slot, 1, 0, 1, 0, 0, 65536, in), 0);

    const std::vector<usbdevice::ControlRecord> seen = display.ControlRequests();
    // Four from the loop plus the IN and the OUT make six, so neither of the two refused lengths
    // came through.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[4].function, 0x17);
    EXPECT_EQ(seen[4].request, 0xA1);
    // 0x12345 is cut to 16 bits on its way.
    EXPECT_EQ(seen[4].value, 0x2345);
    EXPECT_EQ(seen[4].index, 0x0678);
    // The length asked for, not the three bytes that came back.
    EXPECT_EQ(seen[4].length, 8);
    EXPECT_EQ(Bytes(in, in + 4), (Bytes{0xDE, 0xAD, 0xBE, 0xFF}));
    EXPECT_EQ(seen[5].function, 0x18);
    EXPECT_EQ(seen[5].request, 0xB2);
    EXPECT_EQ(seen[5].value, 0x0102);
    EXPECT_EQ(seen[5].index, 0x0304);
    EXPECT_EQ(seen[5].data, out);
}

TEST_F(ZdUsbRoadSlot, DescriptorQueriesReturnWhatTheDisplayHolds)
{
    const usbdevice::DescriptorSet& held = display.Descriptors();
    Bytes device(18);
    Bytes qualifier(10);
    // Sized from what the display holds, so the whole configuration is fetched and the comparison
    // covers each byte.
    Bytes configuration(held.configuration.size());
    Bytes otherSpeed(held.otherSpeed.size());
    EXPECT_EQ(ZdUSB_GetDeviceDescriptor(slot, device.data()), 1);
    EXPECT_EQ(ZdUSB_GetDeviceQualifierDescriptor(slot, qualifier.data()), 1);
    EXPECT_EQ(ZdUSB_GetConfigurationDescriptor(slot, configuration.data(), static_cast<int>(configuration.size())), 1);
    EXPECT_EQ(ZdUSB_GetOtherSpeedConfigurationDescriptor(slot, otherSpeed.data(), static_cast<int>(otherSpeed.size())),
              1);
    EXPECT_EQ(device, held.device);
    EXPECT_EQ(qualifier, held.qualifier);
    EXPECT_EQ(configuration, held.configuration);
    EXPECT_EQ(otherSpeed, held.otherSpeed);
}

TEST_F(ZdUsbRoadSlot, EndpointStatusAndResets)
{
    display.SetEndpointStatus(BULK_IN, 0x0001);
    std::uint8_t status[2] = {0xFF, 0xFF};
    EXPECT_NE(ZdUSB_GetStatusEndpoint(slot, BULK_IN, status), 0);
    EXPECT_EQ(status[0], 0x01);
    // The status value 0x0001 arrives low byte first, as 01 00, over the 0xFF fill.
    EXPECT_EQ(status[1], 0x00);

    EXPECT_NE(ZdUSB_ResetDevice(slot), 0);
    EXPECT_EQ(display.PortResets(), 1);

    // Interface 0, pipe 0 leads to the bulk IN endpoint, whose resets are counted below.
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 0);
    ASSERT_NE(pipe, InvalidUsbHandle());
    EXPECT_NE(ZdUSB_ResetPipe(pipe), 0);
    EXPECT_EQ(display.PipeResets(BULK_IN), 1);
    road.m_io.Close(pipe);
}

// A pending read that has some bytes: the abort ends it with them; the
// cancel also resets the pipe, waiting before and after on the virtual clock.
TEST_F(ZdUsbRoadSlot, AbortAndCancelEndAPendingReadWithTheBytesSoFar)
{
    const UsbHandle pipe = ZdUSB_OpenPipe_Overlapped(slot, 0, 0);
    ASSERT_NE(pipe, InvalidUsbHandle());
    for (const bool cancel : {false, true}) {
        Bytes buffer(4096);
        iomgr::Overlapped read;
        EXPECT_FALSE(road.m_io.Read(pipe, buffer.data(), 4096, nullptr, &read));
        // 512 bytes are a full packet, so the 4096-byte read goes on waiting for more and is still
        // pending when it is aborted.
        display.QueueIn(BULK_IN, Answer::WithData(Pattern(512, 2)));
        EXPECT_FALSE(road.m_io.Wait(read, 5)) << "a full packet does not end the transfer";

        const auto before = road.m_fw.Clock().Now();
        // The display's reset count carries over from round to round, so the difference is
        // compared: one for the cancel, none for the abort.
        const int resetsBefore = display.PipeResets(BULK_IN);
        EXPECT_NE(cancel ? ZdUSB_CancelIo(pipe, 40) : ZdUSB_AbortPipe(pipe), 0) << cancel;
        std::uint32_t count = 0;
        ASSERT_TRUE(road.m_io.Result(pipe, read, &count, true)) << cancel;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + count), Pattern(512, 2)) << cancel;
        EXPECT_EQ(display.PipeResets(BULK_IN) - resetsBefore, cancel ? 1 : 0) << cancel;
        // Waits of 40 before and after add up to at least 80 on the virtual clock.
        EXPECT_GE(road.m_fw.Clock().Now() - before, cancel ? 80u : 0u) << cancel;
    }
    road.m_io.Close(pipe);
}

TEST_F(ZdUsbRoadSlot, CancelIoWithoutAWaitLeavesTheClockAlone)
{
    const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 0);
    ASSERT_NE(pipe, InvalidUsbHandle());
    for (const int milliseconds : {0, -1}) {
        const auto before = road.m_fw.Clock().Now();
        EXPECT_NE(ZdUSB_CancelIo(pipe, milliseconds), 0) << milliseconds;
        // The clock must not move at all, so even a wait of zero length that advanced it would
        // fail.
        EXPECT_EQ(road.m_fw.Clock().Now(), before) << milliseconds;
    }
    road.m_io.Close(pipe);
}

TEST(ZdUsbRoad, UnloadingClosesEveryOpenSlot)
{
    CRoad road;
    for (int n = 0; n < 4; ++n)
        road.Add();
    for (int n = 0; n < 4; ++n)
        ASSERT_EQ(ZdUSB_Open(), n);
    // Empties the table directly, which is the step this test stands on for an unload. Each
    // display must then open again.
    road.m_library->Access().table.CloseAllDevices();
    for (std::size_t n = 0; n < 4; ++n) {
        const iomgr::Handle again = road.m_io.Open(road.PathOf(n));
        EXPECT_NE(again, iomgr::InvalidHandle()) << n;
        road.m_io.Close(again);
    }
}

// Threads open, use and close slots at once, each display reached by its
// own thread's requests; every slot and handle is accounted for.
TEST(ZdUsbRoad, ThreadsShareTheLibrary)
{
    constexpr int THREADS = 4;
    constexpr int DISPLAYS = 8;
    CRoad road(driverfw::Mode::Threaded);
    // Twice as many displays as threads, so a thread normally finds a free one even while others
    // hold theirs.
    for (int n = 0; n < DISPLAYS; ++n)
        road.Add();
    std::atomic<int> failures{0};
    std::atomic<std::size_t> writes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // The lambda refers to locals of the test, so the threads have to be joined before any of
        // them goes out of scope.
        threads.emplace_back([&] {
            for (int round = 0; round < 10; ++round) {
                const int slot = ZdUSB_Open();
                // Finding no display is not counted as a failure, since other threads may be
                // holding or trying them at that moment.
                if (slot < 0)
                    continue;
                std::uint8_t descriptor[18];
                if (ZdUSB_Check(slot) != 0 || ZdUSB_GetDeviceDescriptor(slot, descriptor) != 1)
                    ++failures;
                const UsbHandle pipe = ZdUSB_OpenPipe(slot, 0, 1);
                const std::uint8_t data[4] = {1, 2, 3, 4};
                std::uint32_t count = 0;
                // Counts a write only if all four bytes went out. A pipe that would not open is a
                // failure and is not written to.
                if (pipe != InvalidUsbHandle() && road.m_io.Write(pipe, data, 4, &count) && count == 4)
                    ++writes;
                else
                    ++failures;
                road.m_io.Close(pipe);
                // The pipe is closed before its slot, so a round leaves no handle behind and the
                // display is free for the next search.
                ZdUSB_Close(slot);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // 1 for each slot shows that every thread gave back what it opened.
    for (int slot = 0; slot < DEVICE_SLOT_COUNT; ++slot)
        EXPECT_EQ(ZdUSB_Check(slot), 1) << slot;
    std::size_t written = 0;
    for (const auto& display : road.m_displays)
        written += display->OutTransfers(BULK_OUT).size();
    // Without this, the comparison below would also hold if no thread had managed a single write.
    EXPECT_GT(writes, 0u);
    // The sum over all displays has to equal the writes the threads counted, so none was lost or
    // doubled.
    EXPECT_EQ(written, writes) << "every write reached its own display once";
    for (std::size_t n = 0; n < DISPLAYS; ++n) {
        const iomgr::Handle again = road.m_io.Open(road.PathOf(n));
        // Each display opens again, so no device handle was left open by a lost race.
        EXPECT_NE(again, iomgr::InvalidHandle()) << n;
        road.m_io.Close(again);
    }
}

} // namespace
