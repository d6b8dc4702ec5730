/*
 * Sends the display's session commands: reading its information, ending the session and resuming
 * it. Each goes through ExchangeSessionCommand, which builds a frame with block 1 and leaves
 * checks, retries and waits to ExchangeFrameWithRetries. Results are link codes, with the status
 * or library code in detail.
 */
#include "shell/display_session.h"

#include "shell/frame_protocol.h"

namespace {

// Room for the longest answer any session command gets back.
constexpr int SESSION_ANSWER_SIZE = 256;

WORD BigEndian16(const BYTE* p)
{
    return static_cast<WORD>(p[0] << 8 | p[1]);
}

int ExchangeSessionCommand(BYTE command, const BYTE* parameters, int parameterCount, BYTE* answer,
                           int* detail)
{
    // A frame takes 8 bytes plus its parameters, so 16 leaves room for 8; the commands here send
    // at most one.
    BYTE request[16];
    const int length = BuildFrame(request, sizeof request, command, 1, parameters, parameterCount);
    // Tells the library how much it may write, so every caller's answer buffer must have this
    // size.
    short answerLength = SESSION_ANSWER_SIZE;
    return ExchangeFrameWithRetries(request, length, answer, &answerLength, command, 1, detail);
}

} // namespace

// Reads field by field because the words are big-endian and the struct may hold padding, so a
// plain copy would misplace values. The caller must have made sure of 13 bytes.
void DecodeDisplayInfo(const BYTE* data, DisplayInfo* out)
{
    out->modelCode = data[0];
    out->byte1 = data[1];
    out->byte2 = data[2];
    out->value3 = BigEndian16(data + 3);
    out->byte5 = data[5];
    out->value6 = BigEndian16(data + 6);
    out->byte8 = data[8];
    out->value9 = BigEndian16(data + 9);
    out->byte11 = data[11];
    out->byte12 = data[12];
}

int ReadDisplayInfo(DisplayInfo* out, int* detail)
{
    BYTE answer[SESSION_ANSWER_SIZE];
    const int result = ExchangeSessionCommand(CMD_READ_DISPLAY_INFO, nullptr, 0, answer, detail);
    if (result != LINK_OK)
        return result;
    // The exchange checks the frame but not how much data this command needs; a shorter answer
    // would have DecodeDisplayInfo read past the data.
    if (FrameAnswerDataLength(answer) < DISPLAY_INFO_SIZE) {
        *detail = 0;
        return LINK_BAD_ANSWER;
    }
    // With a null out the call only tests that the display answers properly.
    if (out)
        DecodeDisplayInfo(answer + FRAME_ANSWER_DATA, out);
    return LINK_OK;
}

int EndDisplaySession(int* detail)
{
    BYTE answer[SESSION_ANSWER_SIZE];
    const int result = ExchangeSessionCommand(CMD_END_SESSION, nullptr, 0, answer, detail);
    // The display needs a moment to leave the session; a Cancel here comes
    // too late to matter and does not change the result.
    WaitPumpingMessages(2000);
    return result;
}

int ResumeDisplaySession(int* detail, int flag)
{
    BYTE answer[SESSION_ANSWER_SIZE];
    const BYTE parameter = flag != 0 ? 1 : 0;
    return ExchangeSessionCommand(CMD_RESUME_SESSION, &parameter, 1, answer, detail);
}
