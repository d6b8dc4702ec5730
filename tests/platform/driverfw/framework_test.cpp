/*
 * Runs a test driver on a simulated framework, I/O manager and USB display, and checks what
 * callers get back as well as what the framework reports as misdeeds. Most tests build a Rig, send
 * requests through its I/O manager with a control code that picks the driver's behaviour, and then
 * read results, last errors and the misdeed list. The test driver's records live outside the Rig,
 * which resets them as it is built. Time limits run on the framework's virtual clock, so long
 * timeouts need no real waiting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <thread>

#include "simulation/iomanager/io_manager.h"
#include "simulation/usbdevice/simulated_usb_display.h"
#include "tests/platform/driverfw/test_driver.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using usbdevice::Answer;
using usbdevice::Bytes;

// The number as four bytes, lowest first, which is how the control codes take their argument: 5
// becomes 05 00 00 00.
std::array<std::uint8_t, 4> Number(std::uint32_t n)
{
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 24)};
}

// The test driver on one simulated display, started, with a control handle.
struct Rig {
    // The framework is built first because the display and the I/O manager are both constructed
    // from it. The load, add and start steps follow in that order, and only a started device has
    // an interface path to open.
    explicit Rig(driverfw::Mode mode = driverfw::Mode::Deterministic, usbdevice::DisplayConfig config = {})
        : m_fw(mode), m_display(m_fw, std::move(config)), m_io(m_fw)
    {
        // Clears what an earlier test left in the driver's records, before DriverEntry can add to
        // them.
        testdriver::Reset();
        EXPECT_EQ(m_fw.LoadDriver(testdriver::DriverEntry), STATUS_SUCCESS);
        EXPECT_EQ(m_fw.AddDevice(m_display), STATUS_SUCCESS);
        EXPECT_EQ(m_fw.Start(), STATUS_SUCCESS);
        // at() throws if the device offers no interface, so the test fails here instead of
        // indexing an empty list.
        m_path = m_io.DeviceInterfaces(testdriver::INTERFACE).at(0);
        m_handle = m_io.Open(m_path);
        EXPECT_NE(m_handle, iomgr::InvalidHandle());
    }

    // Removes the devices still counted, also when a test ended early on a failed assertion. The
    // display and the I/O manager are still alive here, since members are destroyed after this
    // body.
    ~Rig()
    {
        for (std::size_t i = 0; i < m_fw.DeviceCount(); ++i)
            m_fw.Remove(i);
    }

    // Sends a four-byte input and no output buffer on the rig's own handle. A caller that does not
    // want the returned count gets a local one in its place, so the call has somewhere to write
    // it.
    bool Control(std::uint32_t code, std::uint32_t number = 0, std::uint32_t* returned = nullptr)
    {
        const auto in = Number(number);
        std::uint32_t got = 0;
        return m_io.Control(m_handle, code, in.data(), 4, nullptr, 0, returned != nullptr ? returned : &got);
    }

    // Must stay the first member: the next two are constructed from it and have to be destroyed
    // before it.
    driverfw::CFramework m_fw;
    usbdevice::CSimulatedUsbDisplay m_display;
    iomgr::CIoManager m_io;
    std::string m_path;
    iomgr::Handle m_handle;
};

// Each misdeed of the test driver is reported with the object it concerns.
TEST(FrameworkChecks, EachMisdeedIsReportedByName)
{
    const struct {
        const char* name;
        std::uint32_t code;
        std::uint32_t number;
        // True where nothing can be reported until the device goes, such as a leak; the check
        // before removal is then left out.
        bool atRemoval;
        const char* message;
    } cases[] = {
        {"double completion", testdriver::CompleteTwice, 0, false, "completed twice"},
        {"use after completion", testdriver::TouchAfterCompletion, 0, false,
         "touched after completion (WdfRequestGetStatus)"},
        {"leaked memory object", testdriver::LeakMemoryObject, 0, true,
         "(tag ZD01, 40 bytes) not freed by device removal"},
        {"leaked pool block ZD00", testdriver::LeakPool, 0, true, "pool block of tag ZD00 (16 bytes) not freed"},
        {"leaked pool block ZD01", testdriver::LeakPool, 1, true, "pool block of tag ZD01 (16 bytes) not freed"},
        {"leaked pool block ZD02", testdriver::LeakPool, 2, true, "pool block of tag ZD02 (16 bytes) not freed"},
        {"synchronous send from a completion routine", testdriver::SyncSendFromCompletion, 0, false,
         "synchronous send at dispatch level"},
        {"paged pool at dispatch level", testdriver::PagedPoolAtDispatch, 0, false,
         "paged pool block of tag ZD00 allocated at dispatch level"},
        {"information above the output length", testdriver::Echo, 5, false,
         "completed with information 5 above its output length 0"},
        {"request never completed before removal", testdriver::NeverComplete, 0, true,
         "never completed before its device went"},
        {"object deleted twice", testdriver::DeleteTwice, 0, false, "(tag ZD01, 8 bytes) deleted twice"},
        {"completion while cancellable", testdriver::CompleteWhileCancelable, 0, false,
         "completed while still marked cancellable"},
        {"unmark without a mark", testdriver::UnmarkNeverMarked, 0, false,
         "unmarked cancellable though it was not marked"},
        {"recursive spin lock", testdriver::AcquireTwice, 0, false, "acquired again by the thread that holds it"},
        {"release of a lock not held", testdriver::ReleaseUnheld, 0, false,
         "released by a thread that does not hold it"},
        {"synchronous send under a spin lock", testdriver::SyncSendUnderLock, 0, false,
         "synchronous send at dispatch level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps one case's misdeeds out of the next one's count.
        Rig rig;
        // This request has no completion that a synchronous call could return on, so it goes out
        // on an asynchronous handle and is left pending for the removal to find.
        if (c.code == testdriver::NeverComplete) {
            iomgr::Overlapped ov;
            const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
            const auto in = Number(0);
            EXPECT_FALSE(rig.m_io.Control(async, c.code, in.data(), 4, nullptr, 0, nullptr, &ov));
            EXPECT_EQ(rig.m_io.LastError(), iomgr::IO_PENDING);
        } else {
            rig.Control(c.code, c.number);
        }
        if (!c.atRemoval) {
            EXPECT_THAT(rig.m_fw.Misdeeds(), ElementsAre(HasSubstr(c.message)));
        }
        // An open handle keeps the device object, and its checks, until it closes.
        rig.m_io.Close(rig.m_handle);
        rig.m_fw.Remove();
        // Exactly one report in total: removal adds the late ones and must not report an early one
        // again. The size is asserted because the next line indexes the list.
        ASSERT_EQ(rig.m_fw.Misdeeds().size(), 1u) << testing::PrintToString(rig.m_fw.Misdeeds());
        EXPECT_THAT(rig.m_fw.Misdeeds()[0], HasSubstr(c.message));
        EXPECT_EQ(rig.m_fw.Live("pool"), 0u) << "the removal check frees what it reports";
    }
}

// The rules a faulty driver breaks only now and then: a bus that completes
// a cancelled transfer inside the cancel call (where the completion takes
// the lock its canceller holds), a request's context read after its
// completion, a request marked cancellable twice.
TEST(FrameworkChecks, StricterRulesCatchTheirFaultyDriver)
{
    // The first two cases send the same control code and differ only in when the simulated bus
    // completes a cancelled transfer. Completing later gives no report. Completing inside the
    // cancel call gives two, in this order: the second acquire by the same thread, then a release
    // that finds the lock no longer held.
    const struct {
        const char* name;
        std::uint32_t code;
        bool cancelAtOnce;
        std::vector<const char*> messages;
    } cases[] = {
        {"cancel completed later", testdriver::CancelSentUnderLock, false, {}},
        {"cancel completed at once under the lock", testdriver::CancelSentUnderLock, true,
         {"acquired again by the thread that holds it", "released by a thread that does not hold it"}},
        {"context after completion", testdriver::TouchContextAfterCompletion, false,
         {"touched after completion (its TEST_REQUEST)"}},
        {"marked twice", testdriver::MarkCancelableTwice, false, {"marked cancellable twice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usbdevice::DisplayConfig config;
        // Has to be set before the rig is built, because the display takes its configuration in
        // the constructor.
        config.cancelCompletesAtOnce = c.cancelAtOnce;
        Rig rig(driverfw::Mode::Deterministic, config);
        rig.Control(c.code);
        const auto misdeeds = rig.m_fw.Misdeeds();
        // Asserted, not just expected, since the loop below uses the misdeed index on the expected
        // messages too.
        ASSERT_EQ(misdeeds.size(), c.messages.size()) << testing::PrintToString(misdeeds);
        for (std::size_t i = 0; i < misdeeds.size(); ++i)
            EXPECT_THAT(misdeeds[i], HasSubstr(c.messages[i]));
        rig.m_io.Close(rig.m_handle);
    }
}

// Unmarking answered STATUS_CANCELLED: the cancel routine is on its way, and
// completing the request before it runs is a misdeed.
TEST(FrameworkChecks, CompletingBeforeTheClaimedCancelRoutineRuns)
{
    Rig rig;
    // Holds back the cancel routine, which keeps open the short gap between a request being
    // claimed by a cancel and its routine running. It must be set before CancelIo.
    rig.m_fw.DeferCancelRoutines(true);
    // The request to be cancelled gets a handle of its own, so that CancelIo on it leaves the
    // rig's handle free for the next control code.
    const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
    iomgr::Overlapped ov;
    const auto in = Number(0);
    EXPECT_FALSE(rig.m_io.Control(async, testdriver::PendCancelable, in.data(), 4, nullptr, 0, nullptr, &ov));
    EXPECT_TRUE(rig.m_io.CancelIo(async));
    // A second request, on the rig's handle, makes the driver complete the parked one inside that
    // gap.
    rig.Control(testdriver::CompleteParkedAnyway);
    EXPECT_THAT(rig.m_fw.Misdeeds(), ElementsAre(HasSubstr("completed before its claimed cancel routine ran")));
}

// Sleep stops the requests the driver owns before the device leaves D0, with
// the suspend action; removal with the purge action. A driver whose stop
// callback leaves its request alone keeps the sleep waiting.
TEST(PowerManagedQueue, SleepAndRemovalCallTheStopCallback)
{
    // The expected action carries the extra cancelable flag only for the request that the driver
    // marked cancellable. Where held is true the stop callback does not end the request, and the
    // sleep reports that it would wait.
    const struct {
        const char* name;
        std::uint32_t code;
        ULONG sleepAction;
        bool held;
    } cases[] = {
        {"cancellable: ended by its stop callback", testdriver::PendCancelable,
         WdfRequestStopActionSuspend | WdfRequestStopRequestCancelable, false},
        {"ended only by the D0 exit", testdriver::PendUntilD0Exit, WdfRequestStopActionSuspend, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
        iomgr::Overlapped ov;
        const auto in = Number(0);
        EXPECT_FALSE(rig.m_io.Control(async, c.code, in.data(), 4, nullptr, 0, nullptr, &ov));
        rig.m_fw.Sleep();
        EXPECT_THAT(testdriver::StopActions(), ElementsAre(c.sleepAction));
        if (c.held)
            EXPECT_THAT(rig.m_fw.Misdeeds(), ElementsAre(HasSubstr("power-down waits forever for")));
        else
            EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
        // Both requests end with success by the time Sleep returns, one through its stop callback
        // and the other through the D0 exit. The held case therefore differs only in the misdeed.
        EXPECT_TRUE(rig.m_io.Result(async, ov, nullptr, false));
        EXPECT_EQ(rig.m_fw.Wake(), STATUS_SUCCESS);
        // Removal: what only the D0 exit would end gets the purge action.
        EXPECT_FALSE(rig.m_io.Control(async, testdriver::PendUntilD0Exit, in.data(), 4, nullptr, 0, nullptr, &ov));
        rig.m_fw.ClearMisdeeds();
        rig.m_fw.Remove();
        // Only the latest action is compared, because the sleep has already called the stop
        // callback once in this rig.
        EXPECT_EQ(testdriver::StopActions().back(), static_cast<ULONG>(WdfRequestStopActionPurge));
    }
}

// Removal purges the queue before the device leaves D0: a request the
// driver marked cancellable is cancelled; one that only its D0 exit would
// end is never ended, and that is reported.
TEST(FrameworkChecks, RemovalCancelsBeforeLeavingD0)
{
    // The second request is the one that a sleep does bring to an end. On removal the purge comes
    // before the D0 exit, so the same driver code leaves it unfinished.
    const struct {
        const char* name;
        std::uint32_t code;
        bool misdeed;
    } cases[] = {
        {"cancellable", testdriver::PendCancelable, false},
        {"ended only by the D0 exit", testdriver::PendUntilD0Exit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
        iomgr::Overlapped ov;
        const auto in = Number(0);
        EXPECT_FALSE(rig.m_io.Control(async, c.code, in.data(), 4, nullptr, 0, nullptr, &ov));
        rig.m_fw.Remove();
        // The caller sees an aborted request in both cases; only the misdeed list tells a proper
        // cancellation from a request the driver forgot.
        EXPECT_FALSE(rig.m_io.Result(async, ov, nullptr, false));
        EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_OPERATION_ABORTED);
        // Contains lets other removal reports stand beside this one, while the cancellable case
        // must have none.
        if (c.misdeed)
            EXPECT_THAT(rig.m_fw.Misdeeds(), Contains(HasSubstr("never completed before its device went")));
        else
            EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    }
}

// Closing a handle runs the cleanup callback and leaves the driver's own
// requests to it; the close callback runs once they are done.
TEST(Files, CleanupThenCloseOnceTheRequestsAreDone)
{
    Rig rig;
    const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
    iomgr::Overlapped ov;
    const auto in = Number(0);
    EXPECT_FALSE(rig.m_io.Control(async, testdriver::PendCancelable, in.data(), 4, nullptr, 0, nullptr, &ov));
    EXPECT_TRUE(rig.m_io.Close(async));
    // Success here means that the driver ended the request itself. Had the close cancelled it, the
    // result would be a failure.
    EXPECT_TRUE(rig.m_io.Result(async, ov, nullptr, false)) << "cancelled behind the driver's back: "
                                                          << rig.m_io.LastError();
    // The rig's own handle is still open, so these two events belong to the handle just closed.
    EXPECT_THAT(testdriver::FileEvents(), ElementsAre("cleanup", "close"));
    rig.m_io.Close(rig.m_handle);
    rig.m_fw.Remove();
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
}

// A surprise removal keeps the device object while handles are open: their
// close callbacks still run when they are closed.
TEST(Files, CloseRunsAfterSurpriseRemoval)
{
    Rig rig;
    rig.m_fw.SurpriseRemove();
    // The rig's handle is the only one open, so the count must stay at 0 through the removal and
    // reach 1 at the close.
    EXPECT_EQ(testdriver::Closes(), 0);
    EXPECT_TRUE(rig.m_io.Close(rig.m_handle));
    EXPECT_EQ(testdriver::Closes(), 1);
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
}

// The system refuses a buffer pointer that is null with a length behind it
// before any request is built.
TEST(BufferedIo, NullBufferWithALengthIsRefused)
{
    Rig rig;
    // An information value of 3 would fit the stated output length of 8, so the null pointer is
    // the only reason for a refusal. The second call does the same with a null input of length 4.
    const auto in = Number(3);
    std::uint32_t returned = 9;
    EXPECT_FALSE(rig.m_io.Control(rig.m_handle, testdriver::Echo, in.data(), 4, nullptr, 8, &returned));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_INVALID_USER_BUFFER);
    EXPECT_FALSE(rig.m_io.Control(rig.m_handle, testdriver::Echo, nullptr, 4, nullptr, 0, &returned));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_INVALID_USER_BUFFER);
    // The rig's reset emptied this record, and an Echo that reached the driver would have filled
    // it.
    EXPECT_TRUE(testdriver::LastEchoBuffer().empty()) << "the driver saw the request";
}

// Pool blocks come back dirty unless asked for zeroed, whatever the
// zeroing query answers.
TEST(Pool, BlocksAreDirtyUnlessAskedForZeroed)
{
    for (const bool zeroes : {true, false}) {
        SCOPED_TRACE(zeroes);
        // Pool blocks need no driver or device, so a bare framework is enough.
        driverfw::CFramework fw;
        fw.SetPoolZeroing(zeroes);
        auto* dirty = static_cast<std::uint8_t*>(ExAllocatePoolWithTag(NonPagedPoolNx, 16, 0x74736554));
        auto* clean = static_cast<std::uint8_t*>(ExAllocatePoolZero(NonPagedPoolNx, 16, 0x74736554));
        EXPECT_NE(dirty[0], 0);
        // Counts the zero bytes: all 16 must be zero, whereas one non-zero byte is enough to show
        // that the other block is dirty.
        EXPECT_EQ(std::count(clean, clean + 16, 0), 16);
        ExFreePool(dirty);
        ExFreePool(clean);
        EXPECT_THAT(fw.Misdeeds(), IsEmpty());
    }
}

// In the threaded mode two completions can run at the same time, as
// deferred procedure calls do on two processors.
TEST(Threaded, CompletionsOverlapOnDifferentThreads)
{
    driverfw::CScheduler scheduler(driverfw::Mode::Threaded);
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool overlapped[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop has moved on by the time the task runs;
        // the rest is shared by reference.
        scheduler.Post([&, i] {
            std::unique_lock<std::mutex> lock(mutex);
            ++inside;
            changed.notify_all();
            // Waiting releases the mutex, which lets the other task in. The first task raises the
            // count to 1 and waits; the second raises it to 2 and wakes it, and both record true.
            // Run one after the other, the first would wait out its 60 seconds and record false.
            // The count is never lowered, so neither task can miss the moment.
            overlapped[i] = changed.wait_for(lock, std::chrono::seconds(60), [&] { return inside == 2; });
        });
    }
    // Has to return only after both tasks are done: they refer to locals of this function, and the
    // results are read below without the lock.
    scheduler.RunPending();
    EXPECT_TRUE(overlapped[0] && overlapped[1]);
}

// The counterpart of the faulty cases: ordinary traffic, a close and a removal must give no report
// and leave no live object, or the checks themselves would be at fault.
TEST(FrameworkChecks, AWellBehavedRunLeavesNothing)
{
    Rig rig;
    std::uint32_t returned = 0;
    EXPECT_TRUE(rig.Control(testdriver::Echo, 0, &returned));
    std::array<std::uint8_t, 8> data{1, 2, 3};
    EXPECT_TRUE(rig.m_io.Write(rig.m_handle, data.data(), 8, &returned));
    EXPECT_EQ(returned, 8u);
    EXPECT_TRUE(rig.m_io.Close(rig.m_handle));
    rig.m_fw.Remove();
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    EXPECT_EQ(rig.m_fw.Live("pool"), 0u);
    EXPECT_EQ(rig.m_fw.Live("memory"), 0u);
    EXPECT_EQ(rig.m_fw.Live("request"), 0u);
}

// Buffered I/O: one system buffer of max(input, output) bytes holding the
// input and poison; information bytes go back, and only into a buffer.
TEST(BufferedIo, SystemBufferAndCopyBack)
{
    // With 4 in and 16 out the system buffer has 16 bytes, 4 of input and 12 of poison, and an
    // information of 3 brings back just 3. With 12 in and 6 out it has 12 bytes, of which 6 go
    // back. Inputs must have at least 4 bytes, since the information value is copied into their
    // start.
    const struct {
        std::uint32_t input, output, information;
    } cases[] = {{4, 0, 0}, {4, 16, 16}, {4, 16, 3}, {12, 6, 6}, {4, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "in " << c.input << " out " << c.output << " info " << c.information);
        Rig rig;
        Bytes in(c.input, 0x11);
        const auto n = Number(c.information);
        std::memcpy(in.data(), n.data(), 4);
        // Four bytes more than the driver is told of, so that a copy running past the output
        // length shows up as a changed 0xFF.
        Bytes out(c.output + 4, 0xFF);
        // A value that no case returns, so that a count of 0 must really have been written.
        std::uint32_t returned = 12345;
        EXPECT_TRUE(rig.m_io.Control(rig.m_handle, testdriver::Echo, in.data(), c.input,
                                   c.output != 0 ? out.data() : nullptr, c.output, &returned));
        EXPECT_EQ(returned, c.information);

        Bytes expectedSystem = in;
        expectedSystem.resize(std::max(c.input, c.output), iomgr::POISON_BYTE);
        EXPECT_EQ(testdriver::LastEchoBuffer(), expectedSystem);

        for (std::uint32_t i = 0; i < out.size(); ++i) {
            // Echo answers byte i with i ^ 0x5A: 0x5A, 0x5B, 0x58 for the first three. From the
            // information count on, the caller's bytes must be untouched.
            const std::uint8_t expected = i < c.information ? static_cast<std::uint8_t>(i ^ 0x5A) : 0xFF;
            ASSERT_EQ(out[i], expected) << "byte " << i;
        }
        EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    }
}

TEST(BufferedIo, ReadsCopyBackTheInformation)
{
    Rig rig;
    Bytes buffer(10, 0);
    std::uint32_t got = 0;
    EXPECT_TRUE(rig.m_io.Read(rig.m_handle, buffer.data(), 10, &got));
    EXPECT_EQ(got, 10u);
    // The buffer started as zeros, so each 0x42 was copied back from the driver.
    EXPECT_EQ(buffer, Bytes(10, 0x42));
}

TEST(VirtualClock, SendWithA120SecondLimitTimesOut)
{
    Rig rig;
    const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
    iomgr::Overlapped ov;
    Bytes out(8);
    EXPECT_FALSE(rig.m_io.Control(async, testdriver::BulkInWithTimeout, nullptr, 0, out.data(), 8, nullptr, &ov));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::IO_PENDING);
    // Waiting moves the virtual clock, in milliseconds. At 119,999 the request is still pending,
    // and one more millisecond reaches the limit of 120,000.
    EXPECT_FALSE(rig.m_io.Wait(ov, 119'999));
    EXPECT_TRUE(rig.m_io.Wait(ov, 1));
    std::uint32_t got = 0;
    EXPECT_FALSE(rig.m_io.Result(async, ov, &got, false));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_SEM_TIMEOUT);
    EXPECT_EQ(rig.m_fw.Clock().Now(), 120'000u);
    // The timed-out transfer must also be withdrawn from the bus, not just reported to the caller.
    EXPECT_EQ(rig.m_display.Pending(0x81), 0u);
}

TEST(VirtualClock, ControlTransferWithA5SecondLimitTimesOut)
{
    Rig rig;
    // Without this the display could answer the transfer and the limit would never be reached.
    rig.m_display.ScriptControl(Answer::NoAnswer());
    const auto before = rig.m_fw.Clock().Now();
    // The handle is synchronous, so the call itself carries the clock to the limit and no separate
    // wait is needed.
    EXPECT_FALSE(rig.m_io.Control(rig.m_handle, testdriver::ControlWithTimeout, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_SEM_TIMEOUT);
    EXPECT_EQ(rig.m_fw.Clock().Now() - before, 5'000u);
}

TEST(PowerManagedQueue, RequestOutsideD0IsHeldUntilD0Entry)
{
    Rig rig;
    const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
    rig.m_fw.Sleep();
    iomgr::Overlapped ov;
    Bytes buffer(3);
    EXPECT_FALSE(rig.m_io.Read(async, buffer.data(), 3, nullptr, &ov));
    // Gives a wrongly delivered read its chance to reach the driver; without it the empty list
    // would prove little.
    rig.m_fw.Clock().RunPending();
    EXPECT_THAT(testdriver::ReadsSeen(), IsEmpty());
    EXPECT_EQ(rig.m_fw.Wake(), STATUS_SUCCESS);
    // The held read arrives during the wake-up, once and with its original length of 3.
    EXPECT_THAT(testdriver::ReadsSeen(), ElementsAre(3u));
    std::uint32_t got = 0;
    EXPECT_TRUE(rig.m_io.Result(async, ov, &got, false));
    EXPECT_EQ(got, 3u);
}

TEST(PowerManagedQueue, CloseCancelsAHeldRequest)
{
    Rig rig;
    const iomgr::Handle async = rig.m_io.Open(rig.m_path, true);
    rig.m_fw.Sleep();
    iomgr::Overlapped ov;
    Bytes buffer(3);
    rig.m_io.Read(async, buffer.data(), 3, nullptr, &ov);
    // The driver has never seen this read, so the close may cancel it, unlike a request the driver
    // already owns.
    EXPECT_TRUE(rig.m_io.Close(async));
    EXPECT_FALSE(rig.m_io.Result(async, ov, nullptr, false));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_OPERATION_ABORTED);
    EXPECT_EQ(testdriver::Closes(), 1);
}

TEST(Files, CloseRunsOnlyForCreatesThatSucceededAndPathsMatch)
{
    Rig rig;
    // The rig's own handle is the first create.
    EXPECT_EQ(testdriver::Creates(), 1);
    EXPECT_EQ(rig.m_io.Open(rig.m_path + "x"), iomgr::InvalidHandle()) << "a longer name is another interface";
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_FILE_NOT_FOUND);
    // A name after a backslash still belongs to the interface, so this open succeeds where the
    // longer path failed.
    const iomgr::Handle pipe = rig.m_io.Open(rig.m_path + "\\if000pipe001");
    EXPECT_NE(pipe, iomgr::InvalidHandle());
    EXPECT_TRUE(rig.m_io.Close(pipe));
    EXPECT_TRUE(rig.m_io.Close(rig.m_handle));
    EXPECT_FALSE(rig.m_io.Close(rig.m_handle));
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_INVALID_HANDLE);
    // Two closes match the two successful creates, the rig's handle and the pipe. The failed open
    // and the repeated close add nothing.
    EXPECT_EQ(testdriver::Closes(), 2);
}

TEST(Threaded, ConcurrentRequestsEachCompleteOnce)
{
    Rig rig(driverfw::Mode::Threaded);
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&rig, &done] {
            // Each thread uses a handle of its own, so the threads share only the device and the
            // counter.
            const iomgr::Handle h = rig.m_io.Open(rig.m_path);
            for (int i = 0; i < 50; ++i) {
                Bytes data(16, static_cast<std::uint8_t>(i));
                std::uint32_t got = 0;
                // Successes are counted in an atomic and compared after the join, and a transfer
                // counts only if all 16 bytes moved.
                if (rig.m_io.Write(h, data.data(), 16, &got) && got == 16)
                    ++done;
                if (rig.m_io.Read(h, data.data(), 16, &got) && got == 16)
                    ++done;
                const auto in = Number(0);
                if (rig.m_io.Control(h, testdriver::Echo, in.data(), 4, nullptr, 0, &got))
                    ++done;
            }
            rig.m_io.Close(h);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(done, 4 * 50 * 3);
    // 4 threads with 50 writes each: 200 transfers at the display means that none was lost or sent
    // twice.
    EXPECT_EQ(rig.m_display.OutTransfers(0x02).size(), 200u);
    EXPECT_TRUE(rig.m_io.Close(rig.m_handle));
    rig.m_fw.Remove();
    EXPECT_THAT(rig.m_fw.Misdeeds(), IsEmpty());
    EXPECT_EQ(rig.m_fw.Live("request"), 0u);
}

} // namespace

namespace {

// A global, since the completion routine is registered with a null context; the test sets it to 0
// before its first send.
int g_completions = 0;

// Counts a completion only if it succeeded and the parameters passed in agree with those fetched
// from the request.
void CountCompletion(WDFREQUEST request, WDFIOTARGET, PWDF_REQUEST_COMPLETION_PARAMS params, WDFCONTEXT)
{
    WDF_REQUEST_COMPLETION_PARAMS again{};
    WdfRequestGetCompletionParams(request, &again);
    if (again.IoStatus.Status == params->IoStatus.Status && NT_SUCCESS(params->IoStatus.Status))
        ++g_completions;
}

// A request of the driver's own: formatted, sent, reused, sent again and
// deleted; sending or reusing it at the wrong moment is reported.
TEST(DriverMadeRequests, ReuseAndDelete)
{
    Rig rig;
    WDFIOTARGET target = WdfDeviceGetIoTarget(rig.m_fw.DeviceHandle());
    WDFREQUEST request = nullptr;
    ASSERT_EQ(WdfRequestCreate(WDF_NO_OBJECT_ATTRIBUTES, target, &request), STATUS_SUCCESS);
    WDF_OBJECT_ATTRIBUTES attributes;
    WDF_OBJECT_ATTRIBUTES_INIT(&attributes);
    // Makes the memory a child of the request, which is why deleting the request at the end frees
    // it as well.
    attributes.ParentObject = request;
    WDFMEMORY memory;
    PVOID buffer;
    // The tag is built lowest byte first, so it reads XYZ0 in memory order, the name under which
    // Live counts it below.
    ASSERT_EQ(WdfMemoryCreate(&attributes, NonPagedPoolNx, 'X' | 'Y' << 8 | 'Z' << 16 | '0' << 24,
                              sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), &memory, &buffer),
              STATUS_SUCCESS);
    std::memset(buffer, 0, sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_));
    auto* urb = static_cast<URB*>(buffer);
    urb->UrbHeader = {sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST_), URB_FUNCTION_VENDOR_DEVICE, 0, nullptr, 0};
    g_completions = 0;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(WdfIoTargetFormatRequestForInternalIoctlOthers(target, request, IOCTL_INTERNAL_USB_SUBMIT_URB, memory,
                                                                 nullptr, nullptr, nullptr, nullptr, nullptr),
                  STATUS_SUCCESS);
        WdfRequestSetCompletionRoutine(request, CountCompletion, nullptr);
        ASSERT_TRUE(WdfRequestSend(request, target, WDF_NO_SEND_OPTIONS));
        // The completion has not run yet, so the request still counts as sent. The second send is
        // refused and must not disturb the first.
        EXPECT_FALSE(WdfRequestSend(request, target, WDF_NO_SEND_OPTIONS)) << "sent twice";
        WDF_REQUEST_REUSE_PARAMS params;
        WDF_REQUEST_REUSE_PARAMS_INIT(&params, WDF_REQUEST_REUSE_NO_FLAGS, STATUS_SUCCESS);
        EXPECT_EQ(WdfRequestReuse(request, &params), STATUS_INVALID_DEVICE_REQUEST) << "reused while sent";
        // Delivers the completion; from here on the same reuse call that was just refused
        // succeeds.
        rig.m_fw.Clock().RunPending();
        EXPECT_EQ(WdfRequestReuse(request, &params), STATUS_SUCCESS);
    }
    // One for each round: the refused sends bring no completion.
    EXPECT_EQ(g_completions, 2);
    EXPECT_EQ(rig.m_fw.Live("memory:XYZ0"), 1u);
    WdfObjectDelete(request);
    EXPECT_EQ(rig.m_fw.Live("memory:XYZ0"), 0u) << "the child went with its parent";
    // Each round leaves the same two reports in the order of its calls, and the delete adds none.
    EXPECT_THAT(rig.m_fw.Misdeeds(), ElementsAre(HasSubstr("sent twice"), HasSubstr("reused while"),
                                               HasSubstr("sent twice"), HasSubstr("reused while")));
}

} // namespace
