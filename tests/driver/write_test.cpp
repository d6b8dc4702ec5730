/*
 * Writes through handles on the bulk OUT pipe and compares the chunks the simulated display
 * received with the data and the result the caller got. The driver cuts a write into chunks of at
 * most 4096 bytes, sends each after the one before has completed, and may close with an empty one.
 * A write that fails part way reports no bytes, even when earlier chunks arrived. Scripted answers
 * and refused sends are set up before the write they are meant to hit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "tests/driver/driver_rig.h"

namespace drivertest {
namespace {

using ::testing::ElementsAreArray;

// Bit 7 is clear, so data flows from host to device. The endpoint stands second in the
// configuration, which is why the tests open it as pipe 1.
constexpr std::uint8_t OUT_ENDPOINT = 0x02;

usbdevice::DisplayConfig OutPacketSize(std::uint16_t size)
{
    usbdevice::DisplayConfig config;
    // The IN endpoint stays in front so that the OUT endpoint keeps its pipe number.
    config.endpoints = {{0x81, 2, 512, 0}, {OUT_ENDPOINT, 2, size, 0}};
    return config;
}

// Empty chunks are kept as 0, which lets a test see the closing zero-length transfer.
std::vector<std::size_t> ChunkSizes(const usbdevice::CSimulatedUsbDisplay& display)
{
    std::vector<std::size_t> sizes;
    for (const Bytes& chunk : display.OutTransfers(OUT_ENDPOINT))
        sizes.push_back(chunk.size());
    return sizes;
}

TEST(DriverWrite, ChunksAsTheDeviceSeesThem)
{
    // A write that fills its last packet exactly is followed by an empty chunk, so the device can
    // tell where it ends: 8192 on 512 gives 4096, 4096, 0. A last chunk of 1 byte, as for 4097,
    // ends in a short packet and needs none. With packet size 0 there is no multiple to test, so
    // 4096 goes out alone.
    const struct {
        std::uint32_t length;
        std::uint16_t packet;
        std::vector<std::size_t> chunks;
    } cases[] = {
        {1, 64, {1}},
        {10, 64, {10}},
        {64, 64, {64, 0}},
        {4096, 64, {4096, 0}},
        {4097, 512, {4096, 1}},
        {5000, 512, {4096, 904}},
        {8192, 512, {4096, 4096, 0}},
        {4096, 0, {4096}},
        {5000, 0, {4096, 904}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " on " << c.packet);
        DriverRig rig(OutPacketSize(c.packet));
        const iomgr::Handle pipe = rig.OpenPipe(0, 1);
        const Bytes data = Pattern(c.length, 5);
        std::uint32_t written = 0;
        ASSERT_TRUE(rig.m_io.Write(pipe, data.data(), c.length, &written));
        EXPECT_EQ(written, c.length);
        EXPECT_THAT(ChunkSizes(rig.m_display), ElementsAreArray(c.chunks));
        Bytes joined;
        // Sizes alone would not notice bytes sent twice or in the wrong order, so the contents are
        // joined and compared as well.
        for (const Bytes& chunk : rig.m_display.OutTransfers(OUT_ENDPOINT))
            joined.insert(joined.end(), chunk.begin(), chunk.end());
        EXPECT_EQ(joined, data);
        rig.m_io.Close(pipe);
        rig.ExpectClean();
    }
}

TEST(DriverWrite, ZeroLengthIsRefused)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 1);
    // One real byte backs the pointer, so it is the length that gets refused.
    Bytes data(1);
    EXPECT_FALSE(rig.m_io.Write(pipe, data.data(), 0, nullptr));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(rig.m_display.OutTransfers(OUT_ENDPOINT).empty());
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// The cancel arrives after the first chunk has been answered and before
// its completion routine sends the next one.
TEST(DriverWrite, CancelBetweenChunks)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 1, true);
    const Bytes data = Pattern(8192);
    iomgr::Overlapped ov;
    EXPECT_FALSE(rig.m_io.Write(pipe, data.data(), 8192, nullptr, &ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::IO_PENDING);
    // The clock has not been run since the write, so the first chunk's completion is still waiting
    // when the cancel is marked.
    EXPECT_TRUE(rig.m_io.CancelIo(pipe));
    // A starting value other than 0 shows that the call really stored the count.
    std::uint32_t written = 7;
    EXPECT_FALSE(rig.m_io.Result(pipe, ov, &written, true));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_OPERATION_ABORTED);
    EXPECT_EQ(written, 0u);
    // Neither the second 4096 bytes nor the closing empty chunk may go out after the cancel.
    EXPECT_EQ(ChunkSizes(rig.m_display), std::vector<std::size_t>{4096});
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// A chunk the device never answers is cancelled below, on either bus.
TEST(DriverWrite, CancelOfAChunkTheDeviceHolds)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        usbdevice::DisplayConfig config;
        // The bus may complete a cancelled packet inside the cancel call or later, and the driver
        // has to cope with both orders.
        config.cancelCompletesAtOnce = atOnce;
        DriverRig rig(config);
        rig.m_display.ScriptOut(0x02, Answer::NoAnswer());
        const iomgr::Handle pipe = rig.OpenPipe(0, 1, true);
        const Bytes data = Pattern(100);
        iomgr::Overlapped ov;
        EXPECT_FALSE(rig.m_io.Write(pipe, data.data(), 100, nullptr, &ov));
        // Running the pending work first brings the chunk to the device, so the cancel meets it
        // there and not earlier on its way.
        rig.m_fw.Clock().RunPending();
        EXPECT_TRUE(rig.m_io.CancelIo(pipe));
        EXPECT_FALSE(rig.m_io.Result(pipe, ov, nullptr, true));
        EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_OPERATION_ABORTED);
        rig.m_io.Close(pipe);
        rig.ExpectClean();
    }
}

TEST(DriverWrite, AChunkEndingBadly)
{
    // The clock column is simulated time in milliseconds; only the unanswered chunk lets time
    // pass, up to the 120 s limit.
    const struct {
        const char* name;
        Answer second;
        std::uint32_t error;
        std::uint64_t clock;
    } cases[] = {
        {"stall", Answer::Stall(), iomgr::ERROR_CRC, 0},
        {"bus failure", Answer::Failure(STATUS_UNSUCCESSFUL, USBD_STATUS_DEV_NOT_RESPONDING), iomgr::ERROR_CRC, 0},
        {"cancelled below", Answer::Failure(STATUS_SUCCESS, USBD_STATUS_CANCELED), iomgr::ERROR_OPERATION_ABORTED, 0},
        {"no answer in 120 s", Answer::NoAnswer(), iomgr::ERROR_SEM_TIMEOUT, 120'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRig rig;
        // Scripted answers are used up in order: the first chunk is accepted and the second meets
        // the fault.
        rig.m_display.ScriptOut(OUT_ENDPOINT, Answer::Accepted());
        rig.m_display.ScriptOut(OUT_ENDPOINT, c.second);
        const iomgr::Handle pipe = rig.OpenPipe(0, 1);
        const Bytes data = Pattern(12000);
        std::uint32_t written = 9;
        EXPECT_FALSE(rig.m_io.Write(pipe, data.data(), 12000, &written));
        EXPECT_EQ(rig.m_io.LastError(), c.error);
        EXPECT_EQ(written, 0u);
        // The 12000 bytes would make chunks of 4096, 4096 and 3808; the third must never be sent.
        EXPECT_EQ(ChunkSizes(rig.m_display), (std::vector<std::size_t>{4096, 4096}));
        EXPECT_EQ(rig.m_fw.Clock().Now(), c.clock);
        rig.m_io.Close(pipe);
        rig.ExpectClean();
    }
}

TEST(DriverWrite, RefusedSendFailsTheWrite)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 1);
    // The 5000 bytes need two sends, 4096 and 904, and the second is refused. At that point the
    // caller sees ERROR_CRC whatever the send's status was, unlike the first-chunk case below. The
    // count starts afresh with each RefuseSend call.
    rig.m_fw.RefuseSend(2, STATUS_INSUFFICIENT_RESOURCES);
    const Bytes data = Pattern(5000);
    EXPECT_FALSE(rig.m_io.Write(pipe, data.data(), 5000, nullptr));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_CRC);
    rig.m_fw.RefuseSend(1, STATUS_INVALID_DEVICE_STATE);
    EXPECT_FALSE(rig.m_io.Write(pipe, data.data(), 5000, nullptr));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_BAD_COMMAND) << "a first chunk not sent fails with its own status";
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// Simultaneous writes each send their own bytes: every chunk the device
// sees holds one writer's value only, and every writer's bytes arrive.
TEST(DriverWrite, ConcurrentWritesKeepTheirOwnData)
{
    DriverRig rig(OutPacketSize(64), driverfw::Mode::Threaded);
    constexpr int WRITERS = 4;
    constexpr int ROUNDS = 20;
    constexpr std::uint32_t LENGTH = 5000;
    std::vector<std::thread> threads;
    // The writers share this counter, so it has to be atomic.
    std::atomic<int> failures{0};
    for (int t = 0; t < WRITERS; ++t) {
        threads.emplace_back([&rig, &failures, t] {
            const iomgr::Handle pipe = rig.OpenPipe(0, 1);
            const Bytes data(LENGTH, static_cast<std::uint8_t>(0x10 + t));
            for (int i = 0; i < ROUNDS; ++i) {
                std::uint32_t written = 0;
                if (!rig.m_io.Write(pipe, data.data(), LENGTH, &written) || written != LENGTH)
                    ++failures;
            }
            rig.m_io.Close(pipe);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    std::map<std::uint8_t, std::size_t> bytes;
    for (const Bytes& chunk : rig.m_display.OutTransfers(OUT_ENDPOINT)) {
        // An empty chunk belongs to no writer and has no first byte to compare with.
        if (chunk.empty())
            continue;
        EXPECT_TRUE(std::all_of(chunk.begin(), chunk.end(), [&](std::uint8_t b) { return b == chunk[0]; }));
        bytes[chunk[0]] += chunk.size();
    }
    // Each writer's value, 0x10 to 0x13, must add up to 20 rounds of 5000 bytes, 100000 in all.
    for (int t = 0; t < WRITERS; ++t)
        EXPECT_EQ(bytes[static_cast<std::uint8_t>(0x10 + t)], std::size_t{LENGTH} * ROUNDS);
    rig.ExpectClean();
}

// The simulated display, with the most chunk memory objects seen alive
// at any URB.
class CChunkCountingBus : public driverfw::ILowerDevice {
public:
    explicit CChunkCountingBus(driverfw::CFramework& fw) : m_fw(fw), m_display(fw) {}
    void Submit(const std::shared_ptr<driverfw::BusPacket>& packet) override
    {
        // The count is taken before the packet is passed on, while the memory of the chunk being
        // sent is still alive.
        m_mostLive = std::max(m_mostLive, m_fw.Live("memory:ZD01"));
        m_display.Submit(packet);
    }
    void Cancel(const std::shared_ptr<driverfw::BusPacket>& packet) override { m_display.Cancel(packet); }
    void Unplug() override { m_display.Unplug(); }
    std::string InstanceId() const override { return m_display.InstanceId(); }

    // Held by reference, so the framework has to outlive this bus; the test declares it first.
    driverfw::CFramework& m_fw;
    usbdevice::CSimulatedUsbDisplay m_display;
    std::size_t m_mostLive = 0;
};

// A long write holds the same few memory objects from its first chunk to
// its last, not two more for every chunk.
TEST(DriverWrite, ChunkMemoryStaysFlatHoweverLongTheWrite)
{
    driverfw::CFramework fw;
    CChunkCountingBus bus(fw);
    // Recording is off so that the display does not keep the whole megabyte.
    bus.m_display.RecordOutTransfers(false);
    iomgr::CIoManager io(fw);
    ASSERT_EQ(fw.LoadDriver(DriverEntry), STATUS_SUCCESS);
    ASSERT_EQ(fw.AddDevice(bus), STATUS_SUCCESS);
    ASSERT_EQ(fw.Start(), STATUS_SUCCESS);
    const iomgr::Handle pipe = io.Open(io.DeviceInterfaces(GUID_DEVINTERFACE_DISPLAY_USB).at(0) + "\\if000pipe001");
    // One MiB makes 256 full chunks, so two objects left over from each would show up as hundreds.
    const Bytes data(1 << 20, 0x5A);
    std::uint32_t written = 0;
    EXPECT_TRUE(io.Write(pipe, data.data(), static_cast<std::uint32_t>(data.size()), &written));
    EXPECT_EQ(written, data.size());
    EXPECT_LE(bus.m_mostLive, 2u);
    io.Close(pipe);
    fw.Remove();
    EXPECT_THAT(fw.Misdeeds(), ::testing::IsEmpty());
    EXPECT_EQ(fw.Live("memory"), 0u);
    EXPECT_EQ(fw.Live("pool"), 0u);
}

} // namespace
} // namespace drivertest
