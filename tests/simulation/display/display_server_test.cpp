// The simulated display program as a test starts it: over its socket,
// with control texts, faults and pacing.
#include "tests/simulation/display/frame_builder.h"
#include "tests/support/display_sim_process.h"

#include "platform/qzzoruserif/display_wire.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The text read in the first test asks for word 10 and expects 1234, and the 0x12 answer carries
// the model code as its first data byte, so both values are repeated in the expectations.
DisplayImage Image()
{
    DisplayImage image;
    image.modelCode = 0x31;
    image.wordMemory = {{10, 0x1234}};
    return image;
}

// The reader lives as long as the socket because ReceiveWireMessage works through it on each call.
// A fresh reader per exchange would lose any bytes it still held from the stream.
struct Connection {
    CDisplaySocket socket;
    CWireReader reader;

    explicit Connection(int port) : socket(ConnectDisplaySocket("127.0.0.1", port)) {}

    // One request, then one wait for one message. A failed send returns Closed and leaves the
    // answer as it was. After the wait the answer is overwritten whatever the outcome, so a caller
    // must look at the result before the bytes.
    WireWait Exchange(WireKind kind, const Bytes& request, Bytes* answer, int timeoutMs = 5000)
    {
        if (!SendWireMessage(socket, kind, request.data(), request.size()))
            return WireWait::Closed;
        WireMessage message;
        const WireWait wait = ReceiveWireMessage(socket, &reader, &message, timeoutMs);
        *answer = message.payload;
        return wait;
    }
};

TEST(DisplayServer, AnswersFramesTextsAndControls)
{
    CDisplaySimProcess sim;
    ASSERT_TRUE(sim.Start(Image()));
    Connection link(sim.Port());
    ASSERT_TRUE(link.socket.IsValid());
    Bytes answer;
    ASSERT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x12, 1), &answer), WireWait::Message);
    // Nine bytes frame the data: eight before it and one check byte after it. 22 bytes therefore
    // mean 13 data bytes, the first of them at index 8.
    ASSERT_EQ(answer.size(), 22u);
    EXPECT_EQ(answer[8], 0x31);
    // The digits split as 00010 and 0001: start at word 10, read one word.
    const std::string read = TextRequest("?01WMR000100001");
    ASSERT_EQ(link.Exchange(WireKind::Text, Bytes(read.begin(), read.end()), &answer), WireWait::Message);
    EXPECT_EQ(std::string(answer.begin(), answer.end()), "!01WMR1234" + TextCheck("!01WMR1234"));
    EXPECT_EQ(sim.Control("count 0x12"), "ok 1");
    EXPECT_EQ(sim.Control("count text"), "ok 1");
    EXPECT_EQ(sim.Control("fault nonsense"), "error bad fault");
}

TEST(DisplayServer, FaultFromTheCommandLineAndNoAnswer)
{
    CDisplaySimProcess sim;
    // The fault is armed before any connection exists, and times=1 lets it spoil just the first
    // request.
    ASSERT_TRUE(sim.Start(Image(), {"--fault", "status=64,times=1"}));
    Connection link(sim.Port());
    Bytes answer;
    ASSERT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x20, 1), &answer), WireWait::Message);
    EXPECT_EQ(answer, BuildAnswerFrame(0x20, 64, 1, {}));
    ASSERT_EQ(sim.Control("fault no-answer,times=1"), "ok");
    // A passing run waits out the whole timeout here, hence 200 ms in place of the default 5000.
    EXPECT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x20, 1), &answer, 200), WireWait::TimedOut);
    // A malformed frame gets no answer either, and the display goes on.
    EXPECT_EQ(link.Exchange(WireKind::Frame, {0x7E, 0x01, 0x00}, &answer, 200), WireWait::TimedOut);
    // The first connection is still in scope, so this one is served beside it. Status 0 in its
    // answer shows that both one-time faults are spent.
    Connection again(sim.Port());
    ASSERT_EQ(again.Exchange(WireKind::Frame, RequestFrame(0x20, 1), &answer), WireWait::Message);
    EXPECT_EQ(answer, BuildAnswerFrame(0x20, 0, 1, {}));
}

TEST(DisplayServer, PacingAndDelaySlowTheAnswer)
{
    CDisplaySimProcess sim;
    // An upload block of 1000 bytes at 9600 bit/s takes over a second.
    DisplayImage image = Image();
    image.systemFile.assign(998, 0x11);
    image.blockSize = 1002;
    ASSERT_TRUE(sim.Start(image, {"--baud", "9600"}));
    Connection link(sim.Port());
    Bytes answer;
    // The span covers request, line time and answer together. Only a lower bound is checked, so a
    // slow machine cannot fail the test unless it passes the 5000 ms timeout.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x82, 1, {0x02, 0x04, 0x00, 0x00, 0x00, 0x00}), &answer),
              WireWait::Message);
    const auto paced = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answer.size(), 9u + 1002u);
    // (14 + 1011) bytes of 10 bits: 1068 ms.
    EXPECT_GE(paced, std::chrono::milliseconds(1060));

    // With pacing left on, the 8 request and 9 answer bytes would add about 18 ms, and the 150 ms
    // could no longer be put down to the fault alone.
    ASSERT_EQ(sim.Control("pace off"), "ok");
    ASSERT_EQ(sim.Control("fault delay=150,times=1"), "ok");
    const auto delayed = std::chrono::steady_clock::now();
    ASSERT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x20, 1), &answer), WireWait::Message);
    EXPECT_GE(std::chrono::steady_clock::now() - delayed, std::chrono::milliseconds(150));
}

TEST(DisplayServer, AnswersOnlyALineWithItsSerialSettings)
{
    CDisplaySimProcess sim;
    ASSERT_TRUE(sim.Start(Image(), {"--serial", "4,8,2"}));
    Connection link(sim.Port());
    Bytes answer;
    EXPECT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x12, 1), &answer, 200), WireWait::TimedOut)
        << "no settings said";
    // Only the first of the three numbers differs from the display's 4,8,2, and that is enough for
    // it to stay silent.
    const Bytes wrong = EncodeSerialSettings(SerialSettings{7, 8, 2});
    ASSERT_TRUE(SendWireMessage(link.socket, WireKind::Serial, wrong.data(), wrong.size()));
    EXPECT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x12, 1), &answer, 200), WireWait::TimedOut);
    const Bytes right = EncodeSerialSettings(SerialSettings{4, 8, 2});
    // Settings sent later on the same connection take the place of the wrong ones, so no reconnect
    // is needed.
    ASSERT_TRUE(SendWireMessage(link.socket, WireKind::Serial, right.data(), right.size()));
    EXPECT_EQ(link.Exchange(WireKind::Frame, RequestFrame(0x12, 1), &answer), WireWait::Message);
    EXPECT_EQ(sim.Control("count 0x12"), "ok 1") << "what it did not hear it did not count";
}

TEST(DisplayServer, StopsOnQuitAndRefusesABadImage)
{
    CDisplaySimProcess sim;
    ASSERT_TRUE(sim.Start(Image()));
    const int port = sim.Port();
    EXPECT_TRUE(sim.Stop()) << "quit, not killed";
    EXPECT_FALSE(ConnectDisplaySocket("127.0.0.1", port).IsValid());

    EXPECT_FALSE(sim.StartWithImageFile("no-such-display-image.txt"));
}

} // namespace
