/*
 * Calls the simulated display directly in the test's process and checks how control texts change
 * its answers. Control arms a fault, a pace or serial settings, Handle takes a request and returns
 * the answer with its bytes, send flag, delay and line time, and the tests read these fields
 * instead of timing anything. Faults and counters are state inside the display, so the order of
 * Control and Handle calls matters within a test. Tests that look at a single faulty answer go
 * through WithFault, which builds a new display each time.
 */
#include "tests/simulation/display/frame_builder.h"

#include "simulation/display/simulated_display.h"

#include <gtest/gtest.h>

namespace {

// The letters in 0xABCD matter: they give the text answer the check 6C, whose C shows whether a
// fault lowers the case.
DisplayImage Image()
{
    DisplayImage image;
    image.modelCode = 0x31;
    image.wordMemory = {{10, 0xABCD}};
    return image;
}

WireMessage FrameMessage(const Bytes& frame)
{
    return WireMessage{WireKind::Frame, frame};
}

WireMessage TextMessage(const std::string& text)
{
    return WireMessage{WireKind::Text, Bytes(text.begin(), text.end())};
}

// The loop stops one short of the end without computing size() - 1, which would wrap on an empty
// frame. An empty frame counts as wrong, and back() is not reached for it.
bool CheckByteIsRight(const Bytes& frame)
{
    std::uint8_t check = 0;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i)
        check ^= frame[i];
    return !frame.empty() && check == frame.back();
}

// Each call has its own display, so no fault, count or memory change carries over to the next. The
// fault text is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value.
OutgoingAnswer WithFault(const std::string& fault, const WireMessage& request)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    EXPECT_EQ(display.Control("fault " + fault, &quit), "ok") << fault;
    return display.Handle(request);
}

TEST(SimFaults, EachStatusReplacesTheAnswer)
{
    for (const unsigned status : {1u, 2u, 17u, 23u, 48u, 64u, 80u, 96u}) {
        const OutgoingAnswer answer = WithFault("status=" + std::to_string(status), FrameMessage(RequestFrame(0x12, 1)));
        // The expected answer has no data: the 22 bytes of a normal 0x12 answer shrink to 9 once a
        // status is forced.
        EXPECT_EQ(answer.bytes, BuildAnswerFrame(0x12, static_cast<std::uint8_t>(status), 1, {})) << status;
    }
}

TEST(SimFaults, FrameFaultsSpoilOnlyWhatTheyName)
{
    const Bytes good = BuildAnswerFrame(0x20, 0, 1, {});
    const WireMessage end = FrameMessage(RequestFrame(0x20, 1));

    const OutgoingAnswer badCheck = WithFault("bad-check", end);
    // The last byte is the check, so everything before it must equal the good answer.
    EXPECT_EQ(Bytes(badCheck.bytes.begin(), badCheck.bytes.end() - 1), Bytes(good.begin(), good.end() - 1));
    EXPECT_FALSE(CheckByteIsRight(badCheck.bytes));

    const OutgoingAnswer wrongEcho = WithFault("wrong-echo", end);
    // Index 4 is the echoed command. The check must match the changed bytes, or a reader would
    // refuse the frame for its check and never get to the echo.
    EXPECT_NE(wrongEcho.bytes[4], 0x20);
    EXPECT_TRUE(CheckByteIsRight(wrongEcho.bytes));

    const OutgoingAnswer wrongBlock = WithFault("wrong-block", end);
    // Index 7 is the low byte of the block number, here 2 for a request of block 1.
    EXPECT_EQ(wrongBlock.bytes[7], 2);
    EXPECT_TRUE(CheckByteIsRight(wrongBlock.bytes));

    // Five of the nine bytes stay, ending with the echoed command, so status, block and check are
    // missing.
    EXPECT_EQ(WithFault("short=5", end).bytes, Bytes(good.begin(), good.begin() + 5));
    EXPECT_FALSE(WithFault("no-answer", end).send);
    EXPECT_EQ(WithFault("delay=250", end).delayMs, 250u);
    EXPECT_EQ(WithFault("delay=250", end).bytes, good);
}

TEST(SimFaults, TimesAndCommandLimitTheFault)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    ASSERT_EQ(display.Control("fault status=2,times=2,command=0x12", &quit), "ok");
    const WireMessage info = FrameMessage(RequestFrame(0x12, 1));
    // A request for another command passes untouched and does not use up one of the two times:
    // both 0x12 requests after it still get status 2.
    EXPECT_EQ(display.Handle(FrameMessage(RequestFrame(0x20, 1))).bytes[5], 0) << "another command";
    EXPECT_EQ(display.Handle(info).bytes[5], 2);
    EXPECT_EQ(display.Handle(info).bytes[5], 2);
    EXPECT_EQ(display.Handle(info).bytes[5], 0) << "after two times";

    ASSERT_EQ(display.Control("fault no-answer", &quit), "ok");
    EXPECT_FALSE(display.Handle(info).send);
    // This fault was given without a number of times and is ended by clear.
    ASSERT_EQ(display.Control("clear", &quit), "ok");
    EXPECT_TRUE(display.Handle(info).send);
}

TEST(SimFaults, AfterLetsTheFirstMatchingRequestsThrough)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    // Of the text requests, two pass, the third is spoiled and the fourth passes again.
    ASSERT_EQ(display.Control("fault bad-check,after=2,times=1,command=text", &quit), "ok");
    const WireMessage read = TextMessage(TextRequest("?01WMR000100001"));
    const std::string good = "!01WMRABCD" + TextCheck("!01WMRABCD");
    // Each call sends a request and so moves the fault's count on. The calls below cannot be
    // reordered or repeated freely.
    auto text = [&] {
        const OutgoingAnswer a = display.Handle(read);
        return std::string(a.bytes.begin(), a.bytes.end());
    };
    // Had this frame been counted, the second text request would already get the bad check.
    EXPECT_EQ(display.Handle(FrameMessage(RequestFrame(0x12, 1))).bytes[5], 0) << "a frame is not counted";
    EXPECT_EQ(text(), good) << "first";
    EXPECT_EQ(text(), good) << "second";
    EXPECT_NE(text(), good) << "third";
    EXPECT_EQ(text(), good) << "fourth, the one time spent";
    EXPECT_FALSE(ParseFault("bad-check,after=x"));
}

TEST(SimFaults, WordsControlReadsBackTheInternalAreas)
{
    DisplayImage image = Image();
    // Word 101 is left out on purpose of the read over 100 to 102, which must show 0000 for it.
    image.areaWD = {{100, 0x1234}, {102, 0xBEEF}};
    image.areaWR = {{9999, 0x00FF}};
    CSimulatedDisplay display(image);
    bool quit = false;
    // The refused requests cover a range running past word 9999, a count of zero, an unknown area,
    // a number with trailing letters and one argument too many.
    const struct {
        const char* control;
        const char* reply;
    } cases[] = {
        {"words wd 100 3", "ok 1234 0000 BEEF"},
        {"words wr 9999 1", "ok 00FF"},
        {"words wr 9999 2", "error bad words request"},
        {"words wd 0 0", "error bad words request"},
        {"words wx 0 1", "error bad words request"},
        {"words wd 1x 1", "error bad words request"},
        {"words wd 1 1 1", "error bad words request"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display.Control(c.control, &quit), c.reply) << c.control;

    // A write through the text command shows in the read-back.
    display.Handle(TextMessage(TextRequest("?01WRW000100015678")));
    // The write's digits split as 0001, 0001 and 5678: word 1, one word, its value.
    EXPECT_EQ(display.Control("words wr 1 1", &quit), "ok 5678");
}

TEST(SimFaults, TextFaults)
{
    const WireMessage read = TextMessage(TextRequest("?01WMR000100001"));
    const std::string good = "!01WMRABCD" + TextCheck("!01WMRABCD");
    auto text = [](const OutgoingAnswer& a) { return std::string(a.bytes.begin(), a.bytes.end()); };
    // The check is the XOR of the ten characters: 68 after !01WMR, then 6C after ABCD. Without a
    // letter in it the next expectation would hold even if the fault did nothing.
    ASSERT_EQ(good.substr(10), "6C");

    EXPECT_EQ(text(WithFault("lower-case-check", read)), good.substr(0, 10) + "6c");
    const std::string badCheck = text(WithFault("bad-check", read));
    EXPECT_EQ(badCheck.substr(0, 10), good.substr(0, 10));
    EXPECT_NE(badCheck.substr(10), good.substr(10));
    EXPECT_EQ(text(WithFault("short=6", read)), "!01WMR");
    EXPECT_FALSE(WithFault("no-answer", read).send);
    EXPECT_FALSE(WithFault("no-answer,command=text", read).send);
    // A fault bound to a frame command does not touch text, while one bound to text or to nothing
    // does.
    EXPECT_TRUE(WithFault("no-answer,command=0x12", read).send);
    EXPECT_EQ(text(WithFault("status=23", read)), good) << "frame faults leave text alone";
}

TEST(SimFaults, RefusedWriteIsNotCarriedOut)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    ASSERT_EQ(display.Control("fault refuse=3,times=1", &quit), "ok");
    const WireMessage write = TextMessage(TextRequest("?01WDW000100015678"));
    const OutgoingAnswer refused = display.Handle(write);
    // The refusal number goes out as two digits, 3 as 03. That is why 100 is refused as a fault
    // below.
    EXPECT_EQ(std::string(refused.bytes.begin(), refused.bytes.end()), "!01E03" + TextCheck("!01E03"));
    // The refused write must leave the word at its initial zero, not just answer with an error.
    EXPECT_EQ(display.Control("words wd 1 1", &quit), "ok 0000");
    display.Handle(write);
    EXPECT_EQ(display.Control("words wd 1 1", &quit), "ok 5678") << "the fault was spent";
    EXPECT_EQ(display.Control("fault refuse=100", &quit), "error bad fault");
}

TEST(SimFaults, LowerCaseCheckLeavesDigits)
{
    DisplayImage image = Image();
    image.wordMemory = {{10, 0x0001}};
    CSimulatedDisplay display(image);
    bool quit = false;
    ASSERT_EQ(display.Control("fault lower-case-check", &quit), "ok");
    const std::string reply = "!01WMR0001";
    // Here the XOR ends on 69, with no letter to lower, so the faulty answer equals the good one.
    ASSERT_EQ(TextCheck(reply), "69");
    const OutgoingAnswer answer = display.Handle(TextMessage(TextRequest("?01WMR000100001")));
    EXPECT_EQ(std::string(answer.bytes.begin(), answer.bytes.end()), reply + "69");
}

TEST(SimFaults, RefusesMalformedFaultTexts)
{
    // Values must fit a byte for status and command, a kind that needs a value must have one, and
    // no-answer must not. A count of zero times, an unknown key and a command word other than text
    // are refused too.
    for (const char* text : {"", "status", "status=256", "status=x", "no-answer=1", "delay", "short=-1", "bogus",
                             "status=1,times=0", "status=1,command=0x100", "status=1,command=frame",
                             "status=1,colour=red"})
        EXPECT_FALSE(ParseFault(text)) << text;
    const auto fault = ParseFault("delay=30,times=3,command=text");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, FaultKind::Delay);
    EXPECT_EQ(fault->value, 30u);
    EXPECT_EQ(fault->timesLeft, 3);
    EXPECT_EQ(fault->command, TEXT_COMMAND);
}

TEST(SimFaults, PacingAddsTheSerialTransferTime)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    ASSERT_EQ(display.Control("pace 9600", &quit), "ok");
    using std::chrono::nanoseconds;
    // 8 request bytes and 22 answer bytes of 10 bits at 9600 bit/s, to the
    // nanosecond: whole milliseconds would add up over a long read.
    EXPECT_EQ(display.Handle(FrameMessage(RequestFrame(0x12, 1))).lineTime, nanoseconds(31250000));
    // The second number is the bits per byte: 30 bytes of 11 bits are 330 bits, which take
    // 2864583.3 ns at 115200 bit/s, cut to whole nanoseconds.
    ASSERT_EQ(display.Control("pace 115200 11", &quit), "ok");
    EXPECT_EQ(display.Handle(FrameMessage(RequestFrame(0x12, 1))).lineTime, nanoseconds(2864583));
    ASSERT_EQ(display.Control("pace off", &quit), "ok");
    EXPECT_EQ(display.Handle(FrameMessage(RequestFrame(0x12, 1))).lineTime, nanoseconds(0));
    // Every byte heard and answered, paced or not.
    EXPECT_EQ(display.Control("count bytes", &quit), "ok 90");
    // rfind from position 0 is a test for the prefix, so any error wording passes. At a rate of 0
    // no transfer time can be worked out.
    EXPECT_EQ(display.Control("pace 0", &quit).rfind("error", 0), 0u);
}

TEST(SimFaults, SerialSettingsDecideWhatTheDisplayHears)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    const SerialSettings line{7, 8, 0};
    EXPECT_TRUE(display.HearsLine(std::nullopt)) << "any line by default";
    ASSERT_EQ(display.Control("serial 7,8,0", &quit), "ok");
    EXPECT_TRUE(display.HearsLine(line));
    EXPECT_FALSE(display.HearsLine(SerialSettings{7, 8, 2}));
    EXPECT_FALSE(display.HearsLine(SerialSettings{4, 8, 0}));
    // Once settings are required, a line that has said nothing is not heard, though it was by
    // default.
    EXPECT_FALSE(display.HearsLine(std::nullopt));
    ASSERT_EQ(display.Control("serial any", &quit), "ok");
    EXPECT_TRUE(display.HearsLine(SerialSettings{4, 7, 1}));
    // Exactly three comma-separated numbers are needed, and neither a sign nor 65536 is accepted.
    for (const char* text : {"7,8", "7,8,0,1", "7;8;0", "a,8,0", "7,,0", "65536,8,0", "-1,8,0", ""})
        EXPECT_FALSE(ParseSerialSettings(text)) << text;
}

TEST(SimFaults, ControlTexts)
{
    CSimulatedDisplay display(Image());
    bool quit = false;
    display.Handle(FrameMessage(RequestFrame(0x20, 1)));
    display.Handle(TextMessage(TextRequest("?01WMR000100001")));
    EXPECT_EQ(display.Control("count 0x20", &quit), "ok 1");
    EXPECT_EQ(display.Control("count 0x12", &quit), "ok 0");
    EXPECT_EQ(display.Control("count text", &quit), "ok 1");
    EXPECT_EQ(display.Control("ping", &quit), "ok");
    EXPECT_FALSE(quit);
    EXPECT_EQ(display.Control("launch", &quit), "error unknown control");
    // Quitting is reported through the flag beside a normal ok reply, and the earlier controls,
    // the unknown one included, leave the flag alone.
    EXPECT_EQ(display.Control("quit", &quit), "ok");
    EXPECT_TRUE(quit);
}

} // namespace
