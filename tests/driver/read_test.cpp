#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/driver/driver_rig.h"

namespace drivertest {
namespace {

using ::testing::IsEmpty;

constexpr std::uint8_t IN_ENDPOINT = 0x81;

struct PendingRead {
    iomgr::Overlapped ov;
    Bytes buffer;
};

// The bus below as the tests meet it: completing a cancelled transfer
// later, or inside the cancel call as a lower driver may.
usbdevice::DisplayConfig CancelCompletes(bool atOnce)
{
    usbdevice::DisplayConfig config;
    config.cancelCompletesAtOnce = atOnce;
    return config;
}

// An overlapped read on a pipe handle that stays pending.
void StartRead(DriverRig& rig, iomgr::Handle handle, PendingRead& read, std::uint32_t length)
{
    read.buffer.assign(length, 0xEE);
    EXPECT_FALSE(rig.m_io.Read(handle, read.buffer.data(), length, nullptr, &read.ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::IO_PENDING);
    rig.m_fw.Clock().RunPending();
}

TEST(DriverRead, AtMostOneTransferPerRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    const Bytes data = Pattern(10000);
    rig.m_display.QueueInTransfer(IN_ENDPOINT, data);
    Bytes buffer(10000, 0);
    std::uint32_t got = 0;
    ASSERT_TRUE(rig.m_io.Read(pipe, buffer.data(), 10000, &got));
    EXPECT_EQ(got, 4096u);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 4096, buffer.begin()));
    EXPECT_EQ(buffer[4096], 0) << "nothing beyond what the driver delivered";
    ASSERT_TRUE(rig.m_io.Read(pipe, buffer.data(), 10000, &got));
    EXPECT_EQ(got, 4096u);
    EXPECT_TRUE(std::equal(data.begin() + 4096, data.begin() + 8192, buffer.begin()));
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

TEST(DriverRead, ZeroLengthIsRefused)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    std::uint32_t got = 7;
    Bytes buffer(1);
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 0, &got));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_INVALID_PARAMETER);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

TEST(DriverRead, ASecondReadWhileOneIsPendingIsBusy)
{
    DriverRig rig;
    const iomgr::Handle async = rig.OpenPipe(0, 0, true);
    const iomgr::Handle sync = rig.OpenPipe(0, 0);
    PendingRead first;
    StartRead(rig, async, first, 64);
    Bytes buffer(64);
    std::uint32_t got = 0;
    EXPECT_FALSE(rig.m_io.Read(sync, buffer.data(), 64, &got));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_PIPE_BUSY);
    rig.m_display.QueueInTransfer(IN_ENDPOINT, Pattern(10));
    ASSERT_TRUE(rig.m_io.Result(async, first.ov, &got, true));
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(Bytes(first.buffer.begin(), first.buffer.begin() + 10), Pattern(10));
    rig.m_io.Close(async);
    rig.m_io.Close(sync);
    rig.ExpectClean();
}

// The completion table: I/O status S and request-block status U of the
// bulk read, after one full packet (512 bytes) had arrived.
TEST(DriverRead, CompletionTable)
{
    const struct {
        NTSTATUS s;
        USBD_STATUS u;
        bool delivered;
        std::uint32_t error;
    } cases[] = {
        {STATUS_SUCCESS, USBD_STATUS_SUCCESS, true, 0},
        {STATUS_SUCCESS, USBD_STATUS_CANCELED, true, 0},
        {STATUS_UNSUCCESSFUL, USBD_STATUS_CANCELED, true, 0},
        {STATUS_SUCCESS, USBD_STATUS_STALL_PID, false, iomgr::ERROR_CRC},
        {STATUS_UNSUCCESSFUL, USBD_STATUS_DEV_NOT_RESPONDING, false, iomgr::ERROR_CRC},
        {STATUS_UNSUCCESSFUL, USBD_STATUS_SUCCESS, false, iomgr::ERROR_CRC},
        {STATUS_CANCELLED, USBD_STATUS_STALL_PID, true, 0},
        {STATUS_IO_TIMEOUT, USBD_STATUS_SUCCESS, false, iomgr::ERROR_SEM_TIMEOUT},
        {STATUS_NO_SUCH_DEVICE, USBD_STATUS_DEVICE_GONE, false, iomgr::ERROR_CRC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "S " << c.s << " U " << c.u);
        DriverRig rig;
        const iomgr::Handle pipe = rig.OpenPipe(0, 0);
        const Bytes packet = Pattern(512, 3);
        rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData(packet));
        rig.m_display.QueueIn(IN_ENDPOINT, Answer::Failure(c.s, c.u));
        Bytes buffer(2048, 0xEE);
        std::uint32_t got = 99;
        EXPECT_EQ(rig.m_io.Read(pipe, buffer.data(), 2048, &got), c.delivered);
        if (c.delivered) {
            EXPECT_EQ(got, 512u);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 512), packet);
        } else {
            EXPECT_EQ(rig.m_io.LastError(), c.error);
            EXPECT_EQ(got, 0u);
        }
        EXPECT_EQ(buffer[512], 0xEE);
        // The next read is free to go.
        rig.m_display.QueueInTransfer(IN_ENDPOINT, Pattern(3));
        EXPECT_TRUE(rig.m_io.Read(pipe, buffer.data(), 2048, &got));
        EXPECT_EQ(got, 3u);
        rig.m_io.Close(pipe);
        rig.ExpectClean();
    }
}

TEST(DriverRead, ShortAndZeroLengthPacketsEndTheRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData(Pattern(512)));
    rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData({}));
    rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData({}));
    Bytes buffer(4096);
    std::uint32_t got = 0;
    EXPECT_TRUE(rig.m_io.Read(pipe, buffer.data(), 4096, &got));
    EXPECT_EQ(got, 512u);
    EXPECT_TRUE(rig.m_io.Read(pipe, buffer.data(), 4096, &got));
    EXPECT_EQ(got, 0u);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// Abort, stop, removal, the caller's cancel and the handle's close each end
// a pending read with success and the bytes that had arrived, on either
// bus and with completions on one processor or several.
TEST(DriverRead, EndingAPendingReadDeliversTheBytesSoFar)
{
    enum class End { AbortBoth, AbortHandle, Stop, Remove, CancelIo, Close };
    for (const auto mode : {driverfw::Mode::Deterministic, driverfw::Mode::Threaded})
    for (const bool atOnce : {false, true})
    for (const End end : {End::AbortBoth, End::AbortHandle, End::Stop, End::Remove, End::CancelIo, End::Close}) {
        SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(end) << " cancel at once " << atOnce
                                        << " threaded " << (mode == driverfw::Mode::Threaded));
        DriverRig rig(CancelCompletes(atOnce), mode);
        const iomgr::Handle control = rig.OpenBare();
        const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
        rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData(Pattern(512)));
        rig.m_display.QueueIn(IN_ENDPOINT, Answer::NoAnswer());
        PendingRead read;
        StartRead(rig, pipe, read, 4096);
        const auto before = rig.m_fw.Clock().Now();
        switch (end) {
        case End::AbortBoth:
            EXPECT_TRUE(rig.Control(control, IOCTL_ZDUSB_ABORT_PIPE, {}, 0).ok);
            break;
        case End::AbortHandle: {
            const iomgr::Handle sync = rig.OpenPipe(0, 0);
            EXPECT_TRUE(rig.Control(sync, IOCTL_ZDUSB_ABORT_PIPE_HANDLE, {}, 0).ok);
            rig.m_io.Close(sync);
            break;
        }
        case End::Stop:
            rig.m_fw.Stop();
            break;
        case End::Remove:
            rig.m_fw.Remove();
            break;
        case End::CancelIo:
            EXPECT_TRUE(rig.m_io.CancelIo(pipe));
            break;
        case End::Close:
            break;
        }
        std::uint32_t got = 0;
        if (end == End::Close) {
            EXPECT_TRUE(rig.m_io.Close(pipe));
            EXPECT_EQ(rig.m_io.LastCloseHeld(), 0u) << "the close did not wait for the 120 s limit";
        }
        EXPECT_TRUE(rig.m_io.Result(pipe, read.ov, &got, true)) << rig.m_io.LastError();
        EXPECT_EQ(got, 512u);
        EXPECT_EQ(Bytes(read.buffer.begin(), read.buffer.begin() + 512), Pattern(512));
        EXPECT_EQ(rig.m_fw.Clock().Now(), before) << "no time-out was needed";
        EXPECT_EQ(rig.m_display.Pending(IN_ENDPOINT), 0u);
        // A stop ends the read before the device leaves D0, by cancelling
        // its bus request: nothing is left for the D0 exit to abort.
        EXPECT_EQ(rig.m_display.Aborts(IN_ENDPOINT), end == End::AbortBoth || end == End::AbortHandle ? 1 : 0);
        if (end != End::Close)
            rig.m_io.Close(pipe);
        rig.m_io.Close(control);
        rig.ExpectClean();
    }
}

TEST(DriverRead, CancelBeforeAnythingArrivedDeliversNothing)
{
    for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    DriverRig rig(CancelCompletes(atOnce));
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    PendingRead read;
    StartRead(rig, pipe, read, 100);
    EXPECT_TRUE(rig.m_io.CancelIo(pipe));
    std::uint32_t got = 9;
    EXPECT_TRUE(rig.m_io.Result(pipe, read.ov, &got, true));
    EXPECT_EQ(got, 0u);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
    }
}

TEST(DriverRead, TimesOutAfter120Seconds)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    PendingRead read;
    StartRead(rig, pipe, read, 100);
    EXPECT_FALSE(rig.m_io.Wait(read.ov, 119'999));
    EXPECT_TRUE(rig.m_io.Wait(read.ov, 1));
    std::uint32_t got = 0;
    EXPECT_FALSE(rig.m_io.Result(pipe, read.ov, &got, false));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_SEM_TIMEOUT);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// Sleep stops the queue's requests before the device leaves D0: a pending
// read ends at once with what had arrived instead of holding the machine's
// sleep for its 120 s limit, and a read sent while the device sleeps waits
// in the queue for the wake.
TEST(DriverRead, SleepEndsAPendingRead)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        DriverRig rig(CancelCompletes(atOnce));
        const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
        rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData(Pattern(512)));
        PendingRead read;
        StartRead(rig, pipe, read, 4096);
        rig.m_fw.Sleep();
        EXPECT_EQ(rig.m_fw.LastPowerDownHeld(), 0u);
        std::uint32_t got = 0;
        EXPECT_TRUE(rig.m_io.Result(pipe, read.ov, &got, false)) << rig.m_io.LastError();
        EXPECT_EQ(got, 512u);
        EXPECT_EQ(rig.m_display.Aborts(IN_ENDPOINT), 0) << "nothing was left for the D0 exit";

        PendingRead next;
        StartRead(rig, pipe, next, 100);
        EXPECT_EQ(rig.m_fw.Wake(), STATUS_SUCCESS);
        rig.m_display.QueueInTransfer(IN_ENDPOINT, Pattern(3));
        EXPECT_TRUE(rig.m_io.Result(pipe, next.ov, &got, true)) << rig.m_io.LastError();
        EXPECT_EQ(got, 3u);
        rig.m_io.Close(pipe);
        rig.ExpectClean();
    }
}

TEST(DriverRead, SurpriseRemovalFailsThePendingRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    PendingRead read;
    StartRead(rig, pipe, read, 100);
    rig.m_fw.SurpriseRemove();
    EXPECT_FALSE(rig.m_io.Result(pipe, read.ov, nullptr, true));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_CRC);
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
    EXPECT_EQ(rig.m_fw.Live("request"), 0u);
    Bytes buffer(4);
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 4, nullptr, &read.ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_ACCESS_DENIED) << "the device is going";
}

// The caller's cancel and the read's completion cross: the data has come
// while the cancel routine is claimed but has not run. The cancel ends its
// own read only, and the next read cannot start before that one is done.
TEST(DriverRead, ACancelCrossingTheCompletionEndsOnlyItsOwnRead)
{
    for (const bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    DriverRig rig(CancelCompletes(atOnce));
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    rig.m_fw.DeferCancelRoutines(true);
    PendingRead first;
    StartRead(rig, pipe, first, 512);
    EXPECT_TRUE(rig.m_io.CancelIo(pipe));
    rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData(Pattern(100)));
    rig.m_fw.Clock().RunPending();

    PendingRead second;
    second.buffer.assign(512, 0xEE);
    EXPECT_FALSE(rig.m_io.Read(pipe, second.buffer.data(), 512, nullptr, &second.ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_PIPE_BUSY) << "the first read is not finished yet";

    EXPECT_EQ(rig.m_fw.RunDeferredCancels(), 1u);
    std::uint32_t got = 0;
    EXPECT_TRUE(rig.m_io.Result(pipe, first.ov, &got, false)) << rig.m_io.LastError();
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(Bytes(first.buffer.begin(), first.buffer.begin() + 100), Pattern(100));
    rig.m_io.Close(pipe);
    rig.ExpectClean();
    }
}

// Closing a handle does not cancel what the driver owns: the cleanup
// callback ends the handle's read, at once, with what had arrived.
TEST(DriverRead, ClosingTheHandleEndsItsPendingRead)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce);
        DriverRig rig(CancelCompletes(atOnce));
        const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
        PendingRead read;
        StartRead(rig, pipe, read, 512);
        EXPECT_TRUE(rig.m_io.Close(pipe));
        EXPECT_EQ(rig.m_io.LastCloseHeld(), 0u) << "the close waited for the read's time-out";
        EXPECT_EQ(rig.m_display.Pending(IN_ENDPOINT), 0u);
        rig.ExpectClean();
    }
}

// A caller may send its next read the moment the last one ends, from its
// completion or from another processor: the one-read claim is free by
// then, whether the read delivered or never went out. A read that never
// went out leaves the device free for the next one, which delivers.
TEST(DriverRead, TheNextReadMayGoOutTheMomentOneEnds)
{
    const struct {
        const char* name;
        const char* failKey; // allocation that fails, or nullptr
        std::size_t nth;
        bool refuseSend;
        std::uint32_t error;
    } cases[] = {
        {"delivered", nullptr, 0, false, 0},
        {"no transfer context", "pool:ZD00", 1, false, iomgr::ERROR_NO_SYSTEM_RESOURCES},
        {"no bounce buffer", "pool:ZD00", 2, false, iomgr::ERROR_NO_SYSTEM_RESOURCES},
        {"no request of the driver's own", "request", 1, false, iomgr::ERROR_NO_SYSTEM_RESOURCES},
        {"no chunk record", "memory:ZD02", 1, false, iomgr::ERROR_NO_SYSTEM_RESOURCES},
        {"send refused", nullptr, 0, true, iomgr::ERROR_BAD_COMMAND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRig rig;
        const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
        if (c.failKey != nullptr)
            rig.m_fw.FailAllocation(c.failKey, c.nth);
        if (c.refuseSend)
            rig.m_fw.RefuseSend(1, STATUS_INVALID_DEVICE_STATE);
        if (c.error == 0)
            rig.m_display.QueueInTransfer(IN_ENDPOINT, Pattern(10));
        PendingRead first;
        PendingRead next;
        next.buffer.assign(64, 0xEE);
        std::uint32_t nextError = 0;
        first.ov.whenDone = [&] {
            rig.m_io.Read(pipe, next.buffer.data(), 64, nullptr, &next.ov);
            nextError = rig.m_io.LastError();
        };
        first.buffer.assign(64, 0xEE);
        rig.m_io.Read(pipe, first.buffer.data(), 64, nullptr, &first.ov);
        rig.m_fw.Clock().RunPending();
        std::uint32_t got = 0;
        EXPECT_EQ(rig.m_io.Result(pipe, first.ov, &got, false), c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(rig.m_io.LastError(), c.error);
        }
        EXPECT_EQ(nextError, iomgr::IO_PENDING) << "the next read was refused as busy";
        rig.m_display.QueueInTransfer(IN_ENDPOINT, Pattern(7));
        EXPECT_TRUE(rig.m_io.Result(pipe, next.ov, &got, true)) << rig.m_io.LastError();
        EXPECT_EQ(got, 7u);
        EXPECT_EQ(Bytes(next.buffer.begin(), next.buffer.begin() + 7), Pattern(7));
        rig.m_io.Close(pipe);
        rig.ExpectClean();
    }
}

// A read whose buffer is not a whole number of packets, when the device
// sends a full packet, fails as the controller fails it (babble).
TEST(DriverRead, AFullPacketIntoAShortBufferIsADataError)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    rig.m_display.QueueIn(IN_ENDPOINT, Answer::WithData(Pattern(512)));
    Bytes buffer(100);
    std::uint32_t got = 7;
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 100, &got));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_CRC);
    EXPECT_EQ(got, 0u);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

} // namespace
} // namespace drivertest
