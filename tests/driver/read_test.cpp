#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/driver/driver_rig.h"

namespace drivertest {
namespace {

using ::testing::IsEmpty;

constexpr std::uint8_t kIn = 0x81;

struct PendingRead {
    iomgr::Overlapped ov;
    Bytes buffer;
};

// An overlapped read on a pipe handle that stays pending.
void StartRead(DriverRig& rig, iomgr::Handle handle, PendingRead& read, std::uint32_t length)
{
    read.buffer.assign(length, 0xEE);
    EXPECT_FALSE(rig.m_io.Read(handle, read.buffer.data(), length, nullptr, &read.ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorIoPending);
    rig.m_fw.Clock().RunPending();
}

TEST(DriverRead, AtMostOneTransferPerRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    const Bytes data = Pattern(10000);
    rig.m_display.QueueInTransfer(kIn, data);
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
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorInvalidParameter);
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
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorPipeBusy);
    rig.m_display.QueueInTransfer(kIn, Pattern(10));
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
        {STATUS_SUCCESS, USBD_STATUS_STALL_PID, false, iomgr::kErrorCrc},
        {STATUS_UNSUCCESSFUL, USBD_STATUS_DEV_NOT_RESPONDING, false, iomgr::kErrorCrc},
        {STATUS_UNSUCCESSFUL, USBD_STATUS_SUCCESS, false, iomgr::kErrorCrc},
        {STATUS_CANCELLED, USBD_STATUS_STALL_PID, true, 0},
        {STATUS_IO_TIMEOUT, USBD_STATUS_SUCCESS, false, iomgr::kErrorSemTimeout},
        {STATUS_NO_SUCH_DEVICE, USBD_STATUS_DEVICE_GONE, false, iomgr::kErrorCrc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "S " << c.s << " U " << c.u);
        DriverRig rig;
        const iomgr::Handle pipe = rig.OpenPipe(0, 0);
        const Bytes packet = Pattern(512, 3);
        rig.m_display.QueueIn(kIn, Answer::WithData(packet));
        rig.m_display.QueueIn(kIn, Answer::Failure(c.s, c.u));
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
        rig.m_display.QueueInTransfer(kIn, Pattern(3));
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
    rig.m_display.QueueIn(kIn, Answer::WithData(Pattern(512)));
    rig.m_display.QueueIn(kIn, Answer::WithData({}));
    rig.m_display.QueueIn(kIn, Answer::WithData({}));
    Bytes buffer(4096);
    std::uint32_t got = 0;
    EXPECT_TRUE(rig.m_io.Read(pipe, buffer.data(), 4096, &got));
    EXPECT_EQ(got, 512u);
    EXPECT_TRUE(rig.m_io.Read(pipe, buffer.data(), 4096, &got));
    EXPECT_EQ(got, 0u);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// Abort, the final power-down and the caller's cancel each end a pending
// read with success and the bytes that had arrived.
TEST(DriverRead, EndingAPendingReadDeliversTheBytesSoFar)
{
    enum class End { AbortBoth, AbortHandle, Stop, CancelIo, Close };
    for (const End end : {End::AbortBoth, End::AbortHandle, End::Stop, End::CancelIo, End::Close}) {
        SCOPED_TRACE(static_cast<int>(end));
        DriverRig rig;
        const iomgr::Handle control = rig.OpenBare();
        const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
        rig.m_display.QueueIn(kIn, Answer::WithData(Pattern(512)));
        rig.m_display.QueueIn(kIn, Answer::NoAnswer());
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
        ASSERT_TRUE(rig.m_io.Result(pipe, read.ov, &got, true)) << rig.m_io.LastError();
        EXPECT_EQ(got, 512u);
        EXPECT_EQ(Bytes(read.buffer.begin(), read.buffer.begin() + 512), Pattern(512));
        EXPECT_EQ(rig.m_fw.Clock().Now(), before) << "no time-out was needed";
        EXPECT_EQ(rig.m_display.Pending(kIn), 0u);
        // A stop ends the read before the device leaves D0, by cancelling
        // its bus request: nothing is left for the D0 exit to abort.
        EXPECT_EQ(rig.m_display.Aborts(kIn), end == End::AbortBoth || end == End::AbortHandle ? 1 : 0);
        if (end != End::Close)
            rig.m_io.Close(pipe);
        rig.m_io.Close(control);
        rig.ExpectClean();
    }
}

TEST(DriverRead, CancelBeforeAnythingArrivedDeliversNothing)
{
    DriverRig rig;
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
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorSemTimeout);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// Sleep leaves a pending read alone; the framework's power-down waits for
// it, here until its 120 s limit.
TEST(DriverRead, SleepWaitsForAPendingRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    PendingRead read;
    StartRead(rig, pipe, read, 100);
    rig.m_fw.Sleep();
    EXPECT_EQ(rig.m_fw.LastPowerDownHeld(), 120'000u);
    EXPECT_FALSE(rig.m_io.Result(pipe, read.ov, nullptr, false));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorSemTimeout);
    EXPECT_EQ(rig.m_display.Aborts(kIn), 0);
    EXPECT_EQ(rig.m_fw.Wake(), STATUS_SUCCESS);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

TEST(DriverRead, SurpriseRemovalFailsThePendingRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    PendingRead read;
    StartRead(rig, pipe, read, 100);
    rig.m_fw.SurpriseRemove();
    EXPECT_FALSE(rig.m_io.Result(pipe, read.ov, nullptr, true));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorCrc);
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
    EXPECT_EQ(rig.m_fw.Live("request"), 0u);
    Bytes buffer(4);
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 4, nullptr, &read.ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorAccessDenied) << "the device is going";
}

// The caller's cancel and the read's completion cross: the data has come
// while the cancel routine is claimed but has not run. The cancel ends its
// own read only, and the next read cannot start before that one is done.
TEST(DriverRead, ACancelCrossingTheCompletionEndsOnlyItsOwnRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    rig.m_fw.DeferCancelRoutines(true);
    PendingRead first;
    StartRead(rig, pipe, first, 512);
    EXPECT_TRUE(rig.m_io.CancelIo(pipe));
    rig.m_display.QueueIn(kIn, Answer::WithData(Pattern(100)));
    rig.m_fw.Clock().RunPending();

    PendingRead second;
    second.buffer.assign(512, 0xEE);
    EXPECT_FALSE(rig.m_io.Read(pipe, second.buffer.data(), 512, nullptr, &second.ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorPipeBusy) << "the first read is not finished yet";

    EXPECT_EQ(rig.m_fw.RunDeferredCancels(), 1u);
    std::uint32_t got = 0;
    ASSERT_TRUE(rig.m_io.Result(pipe, first.ov, &got, false)) << rig.m_io.LastError();
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(Bytes(first.buffer.begin(), first.buffer.begin() + 100), Pattern(100));
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

// Closing a handle does not cancel what the driver owns: the cleanup
// callback ends the handle's read, at once, with what had arrived.
TEST(DriverRead, ClosingTheHandleEndsItsPendingRead)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0, true);
    PendingRead read;
    StartRead(rig, pipe, read, 512);
    EXPECT_TRUE(rig.m_io.Close(pipe));
    EXPECT_EQ(rig.m_io.LastCloseHeld(), 0u) << "the close waited for the read's time-out";
    EXPECT_EQ(rig.m_display.Pending(kIn), 0u);
    rig.ExpectClean();
}

// A read whose buffer is not a whole number of packets, when the device
// sends a full packet, fails as the controller fails it (babble).
TEST(DriverRead, AFullPacketIntoAShortBufferIsADataError)
{
    DriverRig rig;
    const iomgr::Handle pipe = rig.OpenPipe(0, 0);
    rig.m_display.QueueIn(kIn, Answer::WithData(Pattern(512)));
    Bytes buffer(100);
    std::uint32_t got = 7;
    EXPECT_FALSE(rig.m_io.Read(pipe, buffer.data(), 100, &got));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::kErrorCrc);
    EXPECT_EQ(got, 0u);
    rig.m_io.Close(pipe);
    rig.ExpectClean();
}

} // namespace
} // namespace drivertest
