/*
 * Checks which opens the driver accepts. The bare path is exclusive, even when several threads
 * race for it, while pipe paths and other names open without that limit, and an open with no name
 * is refused. ParsePipeName is also called directly, without a device. Handles that were opened
 * are closed before ExpectClean.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/driver/driver_rig.h"

namespace drivertest {
namespace {

TEST(DriverOpen, TheBarePathOpensOnceAtATime)
{
    DriverRig rig;
    const iomgr::Handle first = rig.OpenBare();
    ASSERT_NE(first, iomgr::InvalidHandle());
    EXPECT_EQ(rig.OpenBare(), iomgr::InvalidHandle());
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_ACCESS_DENIED);
    // The first handle keeps working, and a pipe path opens beside it.
    EXPECT_TRUE(rig.Control(first, IOCTL_ZDUSB_CHECK, {}, 4).ok);
    const iomgr::Handle pipe = rig.OpenPipe(0, 1);
    EXPECT_NE(pipe, iomgr::InvalidHandle());
    EXPECT_TRUE(rig.m_io.Close(first));
    // The pipe handle is still open here, so only a bare handle blocks the bare path.
    const iomgr::Handle again = rig.OpenBare();
    EXPECT_NE(again, iomgr::InvalidHandle());
    rig.m_io.Close(again);
    rig.m_io.Close(pipe);
    // The refused open must not leave the count raised, or it would not come back to 0.
    EXPECT_EQ(GetDeviceContext(rig.m_fw.DeviceHandle())->OpenCount, 0);
    rig.ExpectClean();
}

TEST(DriverOpen, NoNameAtAllIsRefused)
{
    DriverRig rig;
    EXPECT_EQ(rig.m_io.OpenWithoutName(), iomgr::InvalidHandle());
    EXPECT_EQ(rig.m_io.LastError(), iomgr::ERROR_INVALID_PARAMETER);
    rig.ExpectClean();
}

// A pipe name needs exactly three digits for each number, in either letter case, and an interface
// of at most 255. So if255 parses, while if256, two digits or a fourth digit do not.
TEST(DriverOpen, PipeNamesAreParsedAndOtherNamesStillOpen)
{
    const struct {
        const char16_t* name;
        bool parsed;
        ULONG interfaceNumber, pipe;
    } cases[] = {
        {u"\\if000pipe001", true, 0, 1},  {u"\\if255pipe000", true, 255, 0}, {u"\\IF001PIPE002", true, 1, 2},
        {u"\\if256pipe000", false, 0, 0}, {u"\\if00pipe001", false, 0, 0},   {u"\\if000pipe0011", false, 0, 0},
        {u"\\if0a0pipe001", false, 0, 0}, {u"\\xx000pipe001", false, 0, 0},  {u"", false, 0, 0},
    };
    for (const auto& c : cases) {
        UNICODE_STRING name;
        RtlInitUnicodeString(&name, c.name);
        // No row expects 99, so a parser that returned true without storing its results would
        // fail.
        ULONG interfaceNumber = 99, pipe = 99;
        EXPECT_EQ(ParsePipeName(&name, &interfaceNumber, &pipe), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(interfaceNumber, c.interfaceNumber);
            EXPECT_EQ(pipe, c.pipe);
        }
    }
    DriverRig rig;
    const iomgr::Handle other = rig.OpenNamed("\\anything");
    EXPECT_NE(other, iomgr::InvalidHandle());
    rig.m_io.Close(other);
    rig.ExpectClean();
}

TEST(DriverOpen, ConcurrentOpensOfTheBarePathLetExactlyOneWin)
{
    for (int round = 0; round < 5; ++round) {
        DriverRig rig({}, driverfw::Mode::Threaded);
        std::atomic<int> winners{0};
        std::atomic<int> denied{0};
        std::vector<std::thread> threads;
        // Sized before the threads start, so each thread writes its own element without a lock and
        // nothing is reallocated.
        std::vector<iomgr::Handle> handles(8, iomgr::InvalidHandle());
        for (int t = 0; t < 8; ++t) {
            // t is captured by value because the loop changes it while the threads run.
            threads.emplace_back([&, t] {
                handles[t] = rig.OpenBare();
                if (handles[t] != iomgr::InvalidHandle())
                    ++winners;
                else if (rig.m_io.LastError() == iomgr::ERROR_ACCESS_DENIED)
                    ++denied;
            });
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(winners, 1);
        // One winner and seven denials account for all eight threads, so no open failed for
        // another reason.
        EXPECT_EQ(denied, 7);
        for (iomgr::Handle h : handles)
            if (h != iomgr::InvalidHandle())
                rig.m_io.Close(h);
        rig.ExpectClean();
    }
}

} // namespace
} // namespace drivertest
