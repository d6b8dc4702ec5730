#include "shell/frame_protocol.h"

#include <climits>

#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"
#include "shell/busy_state.h"
#include "shell/link_binding.h"

int BuildFrame(BYTE* out, int capacity, BYTE command, WORD block, const BYTE* parameters,
               int parameterCount)
{
    const int length = 3 + parameterCount;
    const int total = 4 + length + 1;
    if (parameterCount < 0 || length > 0xFFFF || total > capacity)
        return 0;
    CByteWriter frame(out, static_cast<size_t>(capacity));
    frame.U8(0x7E);
    frame.U8(0x01);
    frame.U16BE(static_cast<std::uint16_t>(length));
    frame.U8(command);
    frame.U16BE(block);
    frame.Bytes(parameters, static_cast<size_t>(parameterCount));
    frame.U8(ComputeBcc(out, static_cast<unsigned>(total - 1)));
    return total;
}

namespace {

// The fixed part of an answer, in front of its data.
struct FrameAnswerHead {
    int declared;
    BYTE command;
    int status;
    int block;
};

// Reads the head of an answer of at least FRAME_ANSWER_DATA bytes.
FrameAnswerHead ReadAnswerHead(const BYTE* answer)
{
    CByteCursor cursor(answer, FRAME_ANSWER_DATA);
    cursor.Skip(2);
    FrameAnswerHead head;
    head.declared = cursor.U16BE();
    head.command = cursor.U8();
    head.status = cursor.U8();
    head.block = cursor.U16BE();
    return head;
}

}  // namespace

int FrameAnswerDataLength(const BYTE* answer)
{
    return ReadAnswerHead(answer).declared - FRAME_DECLARED_MIN;
}

int FrameAnswerBlock(const BYTE* answer)
{
    return ReadAnswerHead(answer).block;
}

int CheckFrameAnswer(const BYTE* answer, int n, BYTE expectedCommand, int expectedBlock, int* detail)
{
    *detail = 0;
    // Too short to hold a status and a check byte: nothing in it can be
    // trusted, so it is never read further.
    if (n < FRAME_ANSWER_MIN)
        return LINK_BAD_ANSWER;
    const FrameAnswerHead head = ReadAnswerHead(answer);
    if (head.status != 0) {
        *detail = head.status;
        return LINK_DISPLAY_STATUS;
    }
    if (head.command != expectedCommand || answer[n - 1] != ComputeBcc(answer, static_cast<unsigned>(n - 1))
        || head.declared < FRAME_DECLARED_MIN || n - 5 < head.declared)
        return LINK_BAD_ANSWER;
    if (expectedBlock != 0 && head.block != expectedBlock)
        return LINK_BAD_ANSWER;
    return LINK_OK;
}

int ExchangeFrameOnce(const BYTE* request, int requestLength, BYTE* answer, short* answerLength,
                      BYTE expectedCommand, int expectedBlock, int* detail)
{
    const int capacity = *answerLength;
    *detail = LinkLibrary().ExchangeRawFrame(&LinkContext(), request, requestLength, answer, answerLength);
    if (*detail == LINK_LIBRARY_TIMEOUT)
        return LINK_NO_ANSWER;
    if (*detail != 0)
        return LINK_LIBRARY_ERROR;
    // A length beyond the buffer the library was given cannot be checked.
    if (*answerLength > capacity) {
        *detail = 0;
        return LINK_BAD_ANSWER;
    }
    return CheckFrameAnswer(answer, *answerLength, expectedCommand, expectedBlock, detail);
}

namespace {

enum class Outcome { Success, Final, Cancel, Resume, Retry };

// Stores the outcome of an attempt as the busy state; the first outcome
// after a busy answer that is neither that answer nor a time-out hides the
// busy notice. False when the user cancelled while it was hidden.
bool UpdateBusyState(int result, int status)
{
    if (!RecordLinkOutcome(result, status))
        return true;
    LinkHost().ShowDisplayBusyNotice(0);
    return WaitPumpingMessages(0) == 0;
}

} // namespace

RetryDecision DecideRetry(int result, int status, int i, bool resumeAllowed)
{
    ILinkHost& host = LinkHost();
    Outcome outcome = Outcome::Final;
    int limit = host.RetryCount();
    int wait = host.RetryWait();
    switch (result) {
    case LINK_OK:
        outcome = Outcome::Success;
        break;
    case LINK_NO_ANSWER:
        outcome = Outcome::Retry;
        // While the display reports busy, silence is expected: keep asking
        // without a limit until it answers or the user cancels.
        if (BusyStateHeld()) {
            limit = INT_MAX;
            wait = 0;
        }
        break;
    case LINK_BAD_ANSWER:
        outcome = Outcome::Retry;
        break;
    case LINK_DISPLAY_STATUS:
        switch (status) {
        case 1:
        case 2:
        case 64:
            outcome = Outcome::Retry;
            break;
        case DISPLAY_STATUS_SLOW:
            outcome = Outcome::Retry;
            limit = 30;
            wait = i * 100;
            break;
        case DISPLAY_STATUS_BUSY:
            host.ShowDisplayBusyNotice(1);
            if (WaitPumpingMessages(30000) != 0) {
                outcome = Outcome::Cancel;
            } else {
                outcome = Outcome::Retry;
                wait = 30000;
            }
            break;
        case DISPLAY_STATUS_RESUME:
            outcome = resumeAllowed ? Outcome::Resume : Outcome::Final;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }

    if (!UpdateBusyState(result, status))
        outcome = Outcome::Cancel;

    switch (outcome) {
    case Outcome::Success:
        return RETRY_DONE;
    case Outcome::Final:
        return RETRY_GIVE_UP;
    case Outcome::Cancel:
        return RETRY_CANCELLED;
    case Outcome::Resume:
        return RETRY_RESUME;
    case Outcome::Retry:
        break;
    }
    if (i >= limit)
        return RETRY_GIVE_UP;
    if (WaitPumpingMessages(wait) != 0)
        return RETRY_CANCELLED;
    return RETRY_NOW;
}

int ExchangeFrameWithRetries(const BYTE* request, int requestLength, BYTE* answer, short* answerLength,
                             BYTE expectedCommand, int expectedBlock, int* detail)
{
    const short capacity = *answerLength;
    // A display that asks for a resume in answer to the resume command
    // itself would otherwise make the two call each other without end.
    const bool isResumeRequest = requestLength > 4 && request[4] == CMD_RESUME_SESSION;
    int i = 0;
    int resumes = 0;
    for (;;) {
        *answerLength = capacity;
        const int result = ExchangeFrameOnce(request, requestLength, answer, answerLength, expectedCommand,
                                             expectedBlock, detail);
        const bool resumeAllowed = !isResumeRequest && resumes < FRAME_MAX_RESUMES;
        switch (DecideRetry(result, *detail, i, resumeAllowed)) {
        case RETRY_DONE:
            *detail = 0;
            return LINK_OK;
        case RETRY_GIVE_UP:
            return result;
        case RETRY_CANCELLED:
            *detail = 0;
            return LINK_CANCELLED;
        case RETRY_RESUME: {
            ++resumes;
            // Status 96: the display lost the session this request belongs
            // to. The hop runs up and back down: the application object (the
            // program base, CToolApp::HandleResumeRequest) answers with
            // ResumeDisplaySession (display_session.h), whose resume command
            // comes back through this function as an exchange of its own;
            // isResumeRequest keeps that inner exchange from resuming again.
            // Once the session is resumed, the same request goes out anew
            // without counting a retry.
            const int resumed = LinkHost().HandleResumeRequest(detail);
            if (resumed != 0)
                return resumed;
            *detail = 0;
            break;
        }
        case RETRY_NOW:
            ++i;
            break;
        }
    }
}

int WaitPumpingMessages(int milliseconds)
{
    ILinkHost& host = LinkHost();
    const DWORD span = milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0;
    const DWORD start = host.ClockMs();
    for (;;) {
        host.DispatchMessages();
        if (host.TakeCancel())
            return LINK_CANCELLED;
        const DWORD elapsed = host.ClockMs() - start;
        if (elapsed >= span)
            return 0;
        host.WaitForMessage(span - elapsed);
    }
}
