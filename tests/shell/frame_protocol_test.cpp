/*
 * Drives the frame exchange with scripted answers and checks what is sent, how long the host waits
 * and which result comes back. The helpers at the top build good and damaged answers, and
 * PolicyCases combines them into the table that RetryPolicy runs through ReadDisplayInfo. The fake
 * library and host record requests, waits and busy notices, which the loops clear between cases.
 * The last link result and status are globals that carry a busy state from one exchange to the
 * next, so tests reset them or rely on that on purpose.
 */
#include <string>
#include <vector>

#include "shell/display_session.h"
#include "tests/shell/link_test_fixture.h"

namespace {

constexpr int TIMEOUT = LINK_LIBRARY_TIMEOUT;
// The byte before 0x12 counts the bytes after it up to the check byte, here 3 (12 00 01). The last
// byte equals the XOR of all bytes before it: 7E ^ 01 ^ 00 ^ 03 ^ 12 ^ 00 ^ 01 = 6F.
const std::vector<BYTE> INFO_REQUEST = {0x7E, 0x01, 0x00, 0x03, 0x12, 0x00, 0x01, 0x6F};

std::vector<BYTE> InfoData()
{
    // 13 bytes, the least that ReadDisplayInfo accepts. The two-byte values start at offsets 3, 6
    // and 9 with the high byte first; the single bytes after the model code hold their own offset,
    // so a shifted read is noticed.
    return {0x31, 1, 2, 0x12, 0x34, 5, 0x56, 0x78, 8, 0x9A, 0xBC, 11, 12};
}

FrameReply InfoAnswer()
{
    return Answer(0x12, 0, InfoData());
}

// Leaves the check byte as it was, so changing any other byte also makes the check byte wrong;
// WithCheckByte repairs that.
FrameReply Corrupted(FrameReply reply, size_t at, BYTE value)
{
    reply.answer[at] = value;
    return reply;
}

// The last byte is overwritten, not appended, so the frame must already have room for its check
// byte and must not be empty.
FrameReply WithCheckByte(std::vector<BYTE> frame)
{
    frame.back() = ComputeBcc(frame.data(), static_cast<unsigned>(frame.size() - 1));
    FrameReply reply;
    reply.answer = frame;
    return reply;
}

using Waits = std::vector<DWORD>;

Waits Repeat(DWORD ms, int n)
{
    return Waits(static_cast<size_t>(n), ms);
}

// The -300 causes, each retried like any failed check.
std::vector<std::pair<std::string, FrameReply>> BadAnswers()
{
    std::vector<BYTE> info = InfoAnswer().answer;
    std::vector<BYTE> declaredTooLong = info;
    // One more than the bytes present. As with the other edited lengths, the check byte is
    // computed again afterwards, so the refusal has to come from the length.
    declaredTooLong[3] += 1;
    std::vector<BYTE> declaredBelow4 = MakeAnswer(0x12, 0, 1, {});
    declaredBelow4[3] = 3;
    FrameReply beyondBuffer = InfoAnswer();
    // More than the 256 bytes announced to the library as room for the answer.
    beyondBuffer.reportedLength = 300;
    return {
        {"wrong echo", WithCheckByte(Corrupted(InfoAnswer(), 4, 0x13).answer)},
        {"bad check byte", Corrupted(InfoAnswer(), info.size() - 1, info.back() ^ 0xFF)},
        {"wrong block", Answer(0x12, 0, InfoData(), 2)},
        {"declared length beyond answer", WithCheckByte(declaredTooLong)},
        {"declared length below 4", WithCheckByte(declaredBelow4)},
        {"answer of 8 bytes", {0, std::vector<BYTE>(info.begin(), info.begin() + 8), -1}},
        {"empty answer", {0, {}, -1}},
        {"length beyond the buffer", beyondBuffer},
    };
}

// One scripted exchange. When the script runs out, its last entry answers all further requests, so
// a single entry stands for a lasting condition. The sends include resume requests, and the waits
// are the sleeps in milliseconds that the host really made.
struct PolicyCase {
    std::string name;
    std::vector<FrameReply> script;
    size_t sends;
    Waits waits;
    int result;
    int detail;
};

std::vector<PolicyCase> PolicyCases()
{
    Waits slowWaits;
    // Status 17 allows 30 retries, which makes 31 sends. The first wait is 0 and is not recorded,
    // so 29 waits from 100 to 2900 remain.
    for (int i = 1; i <= 29; ++i)
        slowWaits.push_back(static_cast<DWORD>(i * 100));
    // Repeat(3, 3) with 4 sends is the ordinary policy: the first request and three retries, each
    // after 3 ms. Lasting status 80 gives seven waits, four after the answers and three before the
    // retries. Three resumes are allowed, so the fourth status 96 ends with 7 sends. Once the
    // display has answered busy, time-outs neither sleep nor use up retries: six of them still
    // lead to the answer at the eighth send.
    std::vector<PolicyCase> cases = {
        {"success", {InfoAnswer()}, 1, {}, 0, 0},
        {"status 1", {Answer(0x12, 1)}, 4, Repeat(3, 3), -200, 1},
        {"status 2", {Answer(0x12, 2)}, 4, Repeat(3, 3), -200, 2},
        {"status 2 three times then 0",
         {Answer(0x12, 2), Answer(0x12, 2), Answer(0x12, 2), InfoAnswer()}, 4, Repeat(3, 3), 0, 0},
        // Waits 0, 100, ... 2900; the first does not sleep.
        {"status 17", {Answer(0x12, 17)}, 31, slowWaits, -200, 17},
        {"status 23", {Answer(0x12, 23)}, 1, {}, -200, 23},
        {"status 32", {Answer(0x12, 32)}, 1, {}, -200, 32},
        {"status 48", {Answer(0x12, 48)}, 1, {}, -200, 48},
        {"status 64", {Answer(0x12, 64)}, 4, Repeat(3, 3), -200, 64},
        // 30 s at once and 30 s before each retry; the last answer only the first.
        {"status 80", {Answer(0x12, 80)}, 4, Repeat(30000, 7), -200, 80},
        {"status 80 then answer", {Answer(0x12, 80), InfoAnswer()}, 2, Repeat(30000, 2), 0, 0},
        // The display refuses the resume itself: final, no endless resuming.
        {"status 96 to every request", {Answer(0x12, 96), Answer(0x10, 96)}, 2, {}, -200, 96},
        {"status 96 then resumed", {Answer(0x12, 96), Answer(0x10), InfoAnswer()}, 3, {}, 0, 0},
        {"status 96 a fourth time is final",
         {Answer(0x12, 96), Answer(0x10), Answer(0x12, 96), Answer(0x10), Answer(0x12, 96), Answer(0x10),
          Answer(0x12, 96)},
         7, {}, -200, 96},
        {"resume fails", {Answer(0x12, 96), LibraryCode(-10005)}, 2, {}, -400, -10005},
        {"time-out", {LibraryCode(TIMEOUT)}, 4, Repeat(3, 3), -100, TIMEOUT},
        {"another library code", {LibraryCode(-10005)}, 1, {}, -400, -10005},
        // A non-zero status wins over a corrupt answer: no check is made.
        {"corrupt answer with status", {Corrupted(Answer(0x12, 2), 4, 0x55)}, 4, Repeat(3, 3), -200, 2},
        {"time-outs after a busy answer",
         {Answer(0x12, 80), LibraryCode(TIMEOUT), LibraryCode(TIMEOUT), LibraryCode(TIMEOUT),
          LibraryCode(TIMEOUT), LibraryCode(TIMEOUT), LibraryCode(TIMEOUT), InfoAnswer()},
         8, Repeat(30000, 2), 0, 0},
    };
    // Each damaged answer repeats for all four sends, and detail is 0 because no status or library
    // code explains the failure.
    for (const auto& [name, reply] : BadAnswers())
        cases.push_back({"-300: " + name, {reply}, 4, Repeat(3, 3), -300, 0});
    return cases;
}

TEST_F(LinkTest, RetryPolicy)
{
    for (const PolicyCase& c : PolicyCases()) {
        SCOPED_TRACE(c.name);
        library.frames.assign(c.script.begin(), c.script.end());
        library.requests.clear();
        host.waits.clear();
        // Without this, a case ending in status 80 would pass its busy state on, and time-outs in
        // the next case would no longer be limited.
        g_lastLinkResult = g_lastLinkStatus = 0;
        int detail = 12345;
        DisplayInfo info{};
        EXPECT_EQ(ReadDisplayInfo(&info, &detail), c.result);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(library.requests.size(), c.sends);
        EXPECT_EQ(host.waits, c.waits);
    }
}

TEST_F(LinkTest, ResumeSendsTheResumeCommandAndRepeatsTheRequest)
{
    library.frames = {Answer(0x12, 96), Answer(0x10), InfoAnswer()};
    int detail = 0;
    ASSERT_EQ(ReadDisplayInfo(nullptr, &detail), 0);
    ASSERT_EQ(library.requests.size(), 3u);
    EXPECT_EQ(library.requests[0], INFO_REQUEST);
    // The resume frame carries one byte of data, so its length is 4 instead of 3.
    EXPECT_EQ(library.requests[1], (std::vector<BYTE>{0x7E, 0x01, 0x00, 0x04, 0x10, 0x00, 0x01, 0x01, 0x6B}));
    EXPECT_EQ(library.requests[2], INFO_REQUEST);
    EXPECT_EQ(host.resumeRequests, 1);
}

TEST_F(LinkTest, BusyNoticeShownWhileBusyAndHiddenByTheNextOtherOutcome)
{
    library.frames = {Answer(0x12, 80), LibraryCode(TIMEOUT), Answer(0x12, 2), InfoAnswer()};
    int detail = 0;
    EXPECT_EQ(ReadDisplayInfo(nullptr, &detail), 0);
    // The time-out while busy leaves the notice alone, status 2 hides it, and the final success
    // does not hide it a second time.
    EXPECT_EQ(host.busyNotices, (std::vector<int>{1, 0}));
}

TEST_F(LinkTest, BusyStateOutlivesTheExchange)
{
    library.frames = {Answer(0x12, 80)};
    int detail = 0;
    ASSERT_EQ(ReadDisplayInfo(nullptr, &detail), -200);
    EXPECT_EQ(g_lastLinkResult, -200);
    EXPECT_EQ(g_lastLinkStatus, 80);
    // Each of the four busy answers shows the notice again and nothing hides it, so it is still up
    // when the call returns.
    EXPECT_EQ(host.busyNotices, (std::vector<int>{1, 1, 1, 1}));

    // The next exchange still treats silence as the busy display's: no
    // limit, no sleeping, and the notice goes away once it answers.
    std::vector<FrameReply> script(20, LibraryCode(TIMEOUT));
    script.push_back(InfoAnswer());
    library.frames.assign(script.begin(), script.end());
    library.requests.clear();
    host.waits.clear();
    EXPECT_EQ(ReadDisplayInfo(nullptr, &detail), 0);
    // 20 time-outs and the answer; without the busy state the exchange would have ended after four
    // sends.
    EXPECT_EQ(library.requests.size(), 21u);
    EXPECT_TRUE(host.waits.empty());
    EXPECT_EQ(host.busyNotices.back(), 0);
    EXPECT_EQ(g_lastLinkResult, 0);
}

TEST_F(LinkTest, CancelDuringEachKindOfWait)
{
    // Sleeps and sends are counted from 1, and 0 means no click there. Status 17 sleeps for the
    // first time only after its second send, because its first wait is 0. A busy answer sleeps
    // twice before the next send, so both busy cases stop at one. In the last case a good answer
    // has arrived, but the cancel is noticed while the notice is being hidden, and -900 replaces
    // the success.
    struct {
        const char* name;
        std::vector<FrameReply> script;
        int duringWait;  // the sleep in which Cancel is clicked
        int duringSend;  // or the send during which it is clicked
        size_t sends;
    } cases[] = {
        {"retry wait", {LibraryCode(TIMEOUT)}, 1, 0, 1},
        {"status 17 wait", {Answer(0x12, 17)}, 1, 0, 2},
        {"first busy wait", {Answer(0x12, 80)}, 1, 0, 1},
        {"busy retry wait", {Answer(0x12, 80)}, 2, 0, 1},
        {"time-out while busy", {Answer(0x12, 80), LibraryCode(TIMEOUT)}, 0, 3, 3},
        {"hiding the busy notice", {Answer(0x12, 80), InfoAnswer()}, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        library.frames.assign(c.script.begin(), c.script.end());
        library.requests.clear();
        library.cancelDuringSend = c.duringSend;
        host.waits.clear();
        host.cancelDuringWait = c.duringWait;
        g_lastLinkResult = g_lastLinkStatus = 0;
        int detail = 7;
        EXPECT_EQ(ReadDisplayInfo(nullptr, &detail), -900);
        EXPECT_EQ(detail, 0);
        EXPECT_EQ(library.requests.size(), c.sends);
        EXPECT_FALSE(host.cancel) << "the wait consumes the cancel flag";
    }
}

TEST_F(LinkTest, WaitPumpingMessagesRunsOnePassAndStopsAtTheDeadline)
{
    // Even a wait of 0 handles pending messages once, so a click on Cancel can be noticed without
    // any sleep.
    EXPECT_EQ(WaitPumpingMessages(0), 0);
    EXPECT_EQ(host.dispatches, 1);
    EXPECT_TRUE(host.waits.empty());

    host.dispatches = 0;
    EXPECT_EQ(WaitPumpingMessages(250), 0);
    EXPECT_EQ(host.waits, Waits{250});
    // One pass before the sleep and one after it.
    EXPECT_EQ(host.dispatches, 2);

    // A cancel set before the wait starts also ends it, and is used up by doing so.
    host.cancel = true;
    EXPECT_EQ(WaitPumpingMessages(250), -900);
    EXPECT_FALSE(host.cancel);
}

TEST_F(LinkTest, WaitPumpingMessagesSurvivesClockWrap)
{
    // The clock wraps 256 ms into the wait, so the deadline is the small number 744. Comparing it
    // directly with the current time would end the wait at once.
    host.now = 0xFFFFFF00u;
    EXPECT_EQ(WaitPumpingMessages(1000), 0);
    EXPECT_EQ(host.waits, Waits{1000});
}

TEST_F(LinkTest, SessionRequestsAndPresetAnswerLength)
{
    // The lambdas give the calls one common signature. The resume argument is sent as a flag: 5
    // goes out as 1, and 0 stays 0.
    struct {
        const char* name;
        int (*send)(int*);
        BYTE echo;
        std::vector<BYTE> request;
    } cases[] = {
        {"display information", [](int* d) { return ReadDisplayInfo(nullptr, d); }, 0x12, INFO_REQUEST},
        {"end", [](int* d) { return EndDisplaySession(d); }, 0x20,
         {0x7E, 0x01, 0x00, 0x03, 0x20, 0x00, 0x01, 0x5D}},
        {"resume 1", [](int* d) { return ResumeDisplaySession(d, 1); }, 0x10,
         {0x7E, 0x01, 0x00, 0x04, 0x10, 0x00, 0x01, 0x01, 0x6B}},
        {"resume 5 sends 1", [](int* d) { return ResumeDisplaySession(d, 5); }, 0x10,
         {0x7E, 0x01, 0x00, 0x04, 0x10, 0x00, 0x01, 0x01, 0x6B}},
        {"resume 0", [](int* d) { return ResumeDisplaySession(d, 0); }, 0x10,
         {0x7E, 0x01, 0x00, 0x04, 0x10, 0x00, 0x01, 0x00, 0x6A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The information request needs its full data, as an answer without it would be refused;
        // the others accept an empty one.
        library.frames = {c.echo == 0x12 ? InfoAnswer() : Answer(c.echo)};
        library.requests.clear();
        library.presetLengths.clear();
        int detail = 0;
        EXPECT_EQ(c.send(&detail), 0);
        ASSERT_EQ(library.requests.size(), 1u);
        EXPECT_EQ(library.requests[0], c.request);
        EXPECT_EQ(library.presetLengths[0], 256);
    }
}

TEST_F(LinkTest, DisplayInfoIsDecodedAndAShortAnswerIsRefused)
{
    library.frames = {InfoAnswer()};
    int detail = 0;
    DisplayInfo info{};
    ASSERT_EQ(ReadDisplayInfo(&info, &detail), 0);
    EXPECT_EQ(info.modelCode, 0x31);
    EXPECT_EQ(info.value3, 0x1234);
    EXPECT_EQ(info.value6, 0x5678);
    EXPECT_EQ(info.value9, 0x9ABC);
    EXPECT_EQ(info.byte12, 12);

    // Answer builds a valid frame around the 12 bytes, so the frame check passes and the refusal
    // comes from the missing data byte. The caller's structure must stay untouched, and detail
    // goes from 5 back to 0.
    std::vector<BYTE> twelve = InfoData();
    twelve.pop_back();
    library.frames = {Answer(0x12, 0, twelve)};
    info = DisplayInfo{};
    detail = 5;
    EXPECT_EQ(ReadDisplayInfo(&info, &detail), -300);
    EXPECT_EQ(detail, 0);
    EXPECT_EQ(info.modelCode, 0);
}

// The 2000 ms wait follows the end request whether it succeeded or not. A cancel during it is used
// up but does not replace the result already obtained. Status 23 is not retried, so no other wait
// appears in the second part.
TEST_F(LinkTest, EndSessionWaitsAndKeepsItsResultWhenCancelled)
{
    library.frames = {Answer(0x20)};
    host.cancelDuringWait = 1;
    int detail = 0;
    EXPECT_EQ(EndDisplaySession(&detail), 0);
    EXPECT_EQ(host.waits, Waits{2000});
    EXPECT_FALSE(host.cancel);

    library.frames = {Answer(0x20, 23)};
    host.waits.clear();
    EXPECT_EQ(EndDisplaySession(&detail), -200);
    EXPECT_EQ(detail, 23);
    EXPECT_EQ(host.waits, Waits{2000});
}

TEST_F(LinkTest, ExpectedBlockZeroAcceptsAnyBlock)
{
    // The answer carries block 7: expecting 0 or 7 accepts it, expecting 1 gives -300.
    const std::vector<BYTE> answer = MakeAnswer(0x12, 0, 7, {});
    int detail = 0;
    EXPECT_EQ(CheckFrameAnswer(answer.data(), static_cast<int>(answer.size()), 0x12, 0, &detail), 0);
    EXPECT_EQ(CheckFrameAnswer(answer.data(), static_cast<int>(answer.size()), 0x12, 7, &detail), 0);
    EXPECT_EQ(CheckFrameAnswer(answer.data(), static_cast<int>(answer.size()), 0x12, 1, &detail), -300);
}

TEST(FrameProtocol, ComputeBcc)
{
    // A length of 0 gives 0 without reading the pointer, which may then be null.
    EXPECT_EQ(ComputeBcc(nullptr, 0), 0);
    // The length 7 leaves out the eighth byte, the check byte itself.
    EXPECT_EQ(ComputeBcc(INFO_REQUEST.data(), 7), 0x6F);
}

} // namespace
