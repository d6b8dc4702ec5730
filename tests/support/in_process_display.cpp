/*
 * Passes each request to the simulated display as a WireMessage and copies the answer into the
 * caller's buffer, cut to the room there. An answer that is not to be sent comes back as
 * LINK_LIBRARY_TIMEOUT, the way a silent display looks to a caller. Open and Close only count
 * themselves and return their code.
 */
#include "tests/support/in_process_display.h"

#include "shell/comm_error.h"

#include <cstring>

int CInProcessDisplay::Open(OwnerWindow, CommContext*)
{
    ++opens;
    return openResult;
}

int CInProcessDisplay::Close(CommContext*)
{
    ++closes;
    return 0;
}

int CInProcessDisplay::ExchangeRawFrame(CommContext*, const BYTE* request, int length, BYTE* answer,
                                       short* answerLength)
{
    WireMessage message;
    message.kind = WireKind::Frame;
    message.payload.assign(request, request + (length > 0 ? length : 0));
    const OutgoingAnswer out = m_display.Handle(message);
    if (!out.send)
        return LINK_LIBRARY_TIMEOUT;
    const size_t room = *answerLength > 0 ? static_cast<size_t>(*answerLength) : 0;
    // A long answer is cut without an error: 20 bytes into room for 12 give 12, and answerLength
    // then says 12.
    const size_t n = out.bytes.size() < room ? out.bytes.size() : room;
    std::memcpy(answer, out.bytes.data(), n);
    *answerLength = static_cast<short>(n);
    return 0;
}

int CInProcessDisplay::ExchangeText(CommContext*, int, const char* request, char* reply, int size)
{
    const int n = static_cast<int>(texts.size());
    // Recorded before the hook and the scripted fault, so texts also holds the commands that never
    // reach the display, and n stays in step with textFaultAt.
    texts.emplace_back(request);
    if (beforeText)
        beforeText(n);
    if (n == textFaultAt)
        return textFaultCode;
    WireMessage message;
    message.kind = WireKind::Text;
    message.payload.assign(texts.back().begin(), texts.back().end());
    const OutgoingAnswer out = m_display.Handle(message);
    if (!out.send)
        return LINK_LIBRARY_TIMEOUT;
    // The library hands over what fits, always terminated.
    if (size <= 0)
        return 0;
    // With size 8 a reply of 10 characters arrives as 7 and the terminator.
    const size_t room = static_cast<size_t>(size) - 1;
    const size_t copied = out.bytes.size() < room ? out.bytes.size() : room;
    std::memcpy(reply, out.bytes.data(), copied);
    reply[copied] = '\0';
    return 0;
}

int CInProcessDisplay::GetErrorText(int, char* text, int size)
{
    if (size <= 0)
        return 0;
    const size_t n = errorText.size() < static_cast<size_t>(size) - 1 ? errorText.size() : static_cast<size_t>(size) - 1;
    std::memcpy(text, errorText.data(), n);
    text[n] = '\0';
    return 0;
}
