// The display link through the imported communication library against the
// simulated display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "shell/comm_library_win32.h"
#include "shell/busy_state.h"
#include "shell/display_link.h"
#include "shell/display_session.h"
#include "shell/frame_protocol.h"
#include "shell/text_command.h"
#include "tests/shell/call_log_win32.h"
#include "tests/shell/win32_link_host.h"
#include "tests/support/display_sim_process.h"

namespace {

DisplayImage SampleImage()
{
    DisplayImage image;
    image.modelCode = 0x31;
    // Each byte gets its own value, so a field decoded from the wrong offset is noticed:
    // infoTail[2] and [3] hold 0xA2 and 0xA3, which must come back as value3 = 0xA2A3.
    for (int i = 0; i < 12; ++i)
        image.infoTail[i] = static_cast<std::uint8_t>(0xA0 + i);
    // 0x8001 has the top bit set and must survive the trip through a signed short.
    image.wordMemory = {{100, 0x7472}, {101, 0x656E}, {102, 0x8001}};
    return image;
}

// Starts a fresh simulated display for each test and tells the library through environment
// variables where it is, how long to wait and where to log. These are set before the link is
// opened. TearDown unbinds the link before it stops the display and removes the log.
class DisplayLinkEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.Start(SampleImage()));
        SetEnvironmentVariableA("ZD_DISPLAY", display.Address().c_str());
        SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", "300");
        std::remove(log.c_str());
        SetEnvironmentVariableA("ZD_UIF_LOG", log.c_str());
        BindDisplayLink(&library, &host);
        // These globals outlive a test; a busy state left in them would change how the next test's
        // time-outs are retried.
        g_lastLinkResult = g_lastLinkStatus = 0;
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("ZD_UIF_LOG", nullptr);
        SetEnvironmentVariableA("ZD_DISPLAY_TIMEOUT_MS", nullptr);
        SetEnvironmentVariableA("ZD_DISPLAY", nullptr);
        BindDisplayLink(nullptr, nullptr);
        display.Stop();
        std::remove(log.c_str());
    }

    // Requests of one frame command (or "text") the display has seen.
    int Seen(const char* command)
    {
        const std::string reply = display.Control(std::string("count ") + command);
        // A reply of "ok 3" gives 3. Any other reply gives -1, which cannot be a real count.
        return reply.rfind("ok ", 0) == 0 ? std::stoi(reply.substr(3)) : -1;
    }

    CDisplaySimProcess display;
    CImportedCommLibrary library;
    CWin32LinkHost host;
    const std::string log = TempPath("zd_link_e2e_log.txt");
};

TEST_F(DisplayLinkEndToEnd, ReadsInformationAndWordsAndEndsTheSession)
{
    int detail = -1;
    ASSERT_EQ(OpenDisplayLink(nullptr, &detail), 0);
    EXPECT_EQ(detail, 0);

    DisplayInfo info{};
    ASSERT_EQ(ReadDisplayInfo(&info, &detail), 0);
    EXPECT_EQ(info.modelCode, 0x31);
    EXPECT_EQ(info.byte1, 0xA0);
    EXPECT_EQ(info.value3, 0xA2A3);
    EXPECT_EQ(info.byte12, 0xAB);

    short words[3] = {};
    ASSERT_EQ(ReadWordsByTextCommand(0, 100, 3, words), 0);
    EXPECT_EQ(words[0], 0x7472);
    EXPECT_EQ(words[1], 0x656E);
    EXPECT_EQ(words[2], static_cast<short>(0x8001));

    EXPECT_EQ(EndDisplaySession(&detail), 0);
    EXPECT_EQ(CloseDisplayLink(&detail), 0);
    EXPECT_EQ(detail, 0);

    // Opening makes the calls from 204 to 42, with 256 and 151 coming from the auto-set step. Then
    // 180 carries the information request, 63 the text command and 180 the end request; 61 and 14
    // close the link.
    EXPECT_EQ(LoggedOrdinals(log), "204 41 153 8 59 256 151 42 180 63 180 61 14");
    EXPECT_EQ(Seen("0x12"), 1);
    EXPECT_EQ(Seen("text"), 1);
    EXPECT_EQ(Seen("0x20"), 1);
}

TEST_F(DisplayLinkEndToEnd, FaultsOfTheDisplayMeetTheRetryPolicy)
{
    // A fault without "times" persists, so four requests mean the first one and three retries.
    // With status=2,times=2 the third request succeeds. Status 23 is final after one request, and
    // status 96 costs one resume (0x10) before the request is repeated.
    struct {
        const char* fault;
        int result;
        int detail;
        int infoRequests;
        int resumeRequests;
    } cases[] = {
        {"status=2,times=2,command=0x12", 0, 0, 3, 0},
        {"wrong-block,times=1,command=0x12", 0, 0, 2, 0},
        {"bad-check,command=0x12", -300, 0, 4, 0},
        {"short=5,command=0x12", -300, 0, 4, 0},
        {"status=23,command=0x12", -200, 23, 1, 0},
        {"no-answer,command=0x12", -100, LINK_LIBRARY_TIMEOUT, 4, 0},
        {"status=96,times=1,command=0x12", 0, 0, 2, 1},
    };
    int detail = 0;
    ASSERT_EQ(OpenDisplayLink(nullptr, &detail), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const int infoBefore = Seen("0x12");
        const int resumeBefore = Seen("0x10");
        ASSERT_EQ(display.Control(std::string("fault ") + c.fault), "ok");
        EXPECT_EQ(ReadDisplayInfo(nullptr, &detail), c.result);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(display.Control("clear"), "ok");
        // The display counts over its whole run, so each case compares with the count taken before
        // it. This count is read after "clear", which must therefore drop the fault but keep the
        // counts.
        EXPECT_EQ(Seen("0x12") - infoBefore, c.infoRequests);
        EXPECT_EQ(Seen("0x10") - resumeBefore, c.resumeRequests);
    }

    // A check failure in a text command comes back as the positive result 1, not as the -300 of
    // the frame commands.
    ASSERT_EQ(display.Control("fault lower-case-check,command=text"), "ok");
    short words[1];
    EXPECT_EQ(ReadWordsByTextCommand(0, 100, 1, words), 1);
    CloseDisplayLink(&detail);
}

} // namespace
