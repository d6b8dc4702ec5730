/*
 * Builds scripted answers and plays the communication library and the application for the link
 * tests. Named calls go through Call, which logs them and looks up a preset result; frame and text
 * exchanges instead record their request and serve a scripted reply. The two fakes meet in the
 * cancel flag: the library can raise it on the host during a chosen send, and the host can raise
 * it itself during a chosen wait. Time moves in WaitForMessage, so retry waits pass without real
 * delay.
 */
#include "tests/shell/link_fakes.h"

#include <algorithm>
#include <cstring>

#include "shell/display_session.h"
#include "shell/frame_protocol.h"
#include "shell/text_command.h"

std::vector<BYTE> MakeAnswer(BYTE command, BYTE status, WORD block, const std::vector<BYTE>& data)
{
    // The declared length counts command, status, the two block bytes and the data, but neither
    // the four leading bytes nor the check byte. Four data bytes give 8 in a frame of 13.
    const size_t declared = 4 + data.size();
    std::vector<BYTE> frame = {0x7E, 0x01, static_cast<BYTE>(declared >> 8), static_cast<BYTE>(declared),
                               command, status, static_cast<BYTE>(block >> 8), static_cast<BYTE>(block)};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(ComputeBcc(frame.data(), static_cast<unsigned>(frame.size())));
    return frame;
}

FrameReply Answer(BYTE command, BYTE status, const std::vector<BYTE>& data, WORD block)
{
    FrameReply reply;
    reply.answer = MakeAnswer(command, status, block, data);
    return reply;
}

FrameReply LibraryCode(int code)
{
    FrameReply reply;
    // A nonzero code ends the exchange before the answer or its length is touched.
    reply.code = code;
    return reply;
}

std::string WithCheck(std::string text)
{
    AppendTextCheck(text, text.size());
    return text;
}

int CFakeCommLibrary::Call(const std::string& name)
{
    // Logged before the lookup, so a call set to fail appears in the log too. If a name is listed
    // twice in results, the first entry wins.
    log.push_back(name);
    for (const auto& [call, result] : results) {
        if (call == name)
            return result;
    }
    return 0;
}

int CFakeCommLibrary::InitContext(CommContext* context, int)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(context);
    // Looks at the context before anything is written to it, so a test can tell whether the caller
    // cleared it.
    contextWasZeroAtInit = std::all_of(bytes, bytes + sizeof *context, [](BYTE b) { return b == 0; });
    return Call("InitContext");
}

int CFakeCommLibrary::RegisterApplication(CommContext*, const wchar_t*)
{
    return Call("RegisterApplication");
}

int CFakeCommLibrary::SetLanguage(CommContext*, int language)
{
    languageSet = language;
    return Call("SetLanguage");
}

int CFakeCommLibrary::Open(OwnerWindow owner, CommContext*)
{
    ownerSeen = owner;
    return Call("Open");
}

int CFakeCommLibrary::BeginAccess(CommContext*)
{
    return Call("BeginAccess");
}

int CFakeCommLibrary::EndAccess(CommContext*)
{
    return Call("EndAccess");
}

int CFakeCommLibrary::Close(CommContext*)
{
    return Call("Close");
}

int CFakeCommLibrary::NotifyConnected(CommContext*, const wchar_t*)
{
    return Call("NotifyConnected");
}

int CFakeCommLibrary::TqWinAutoSet(int, CommContext*)
{
    return Call("TqWinAutoSet");
}

int CFakeCommLibrary::ExchangeRawFrame(CommContext*, const BYTE* request, int length, BYTE* answer,
                                      short* answerLength)
{
    requests.emplace_back(request, request + length);
    presetLengths.push_back(*answerLength);
    // The request is already recorded, so the size is the 1-based number of this send; clearing
    // requests restarts the count. The flag goes up even when the exchange then fails.
    if (host && cancelDuringSend == static_cast<int>(requests.size()))
        host->cancel = true;
    if (frames.empty())
        return LINK_LIBRARY_TIMEOUT;
    // Copied, because pop_front destroys the element.
    const FrameReply reply = frames.front();
    if (frames.size() > 1)
        frames.pop_front();
    if (reply.code != 0)
        return reply.code;
    // Like the library: never more than the caller's buffer.
    const size_t room = *answerLength > 0 ? static_cast<size_t>(*answerLength) : 0;
    // A long answer is cut to the room but its full length is still reported: 30 bytes into 20
    // copies 20 and reports 30, unless reportedLength overrides it.
    if (!reply.answer.empty())
        std::memcpy(answer, reply.answer.data(), std::min(room, reply.answer.size()));
    *answerLength = static_cast<short>(reply.reportedLength >= 0 ? reply.reportedLength
                                                                 : static_cast<int>(reply.answer.size()));
    return 0;
}

int CFakeCommLibrary::ExchangeText(CommContext*, int, const char* request, char* reply, int size)
{
    textRequests.emplace_back(request);
    if (textCode != 0)
        return textCode;
    // No terminator is added; bytes past the reply keep what the caller had there.
    std::memcpy(reply, textReply.data(), std::min(static_cast<size_t>(size), textReply.size()));
    return 0;
}

int CFakeCommLibrary::GetErrorText(int, char* text, int size)
{
    std::memcpy(text, errorText.data(), std::min(static_cast<size_t>(size), errorText.size()));
    return 0;
}

bool CFakeLinkHost::TakeCancel()
{
    // Reading the flag also clears it, so one click cancels once.
    const bool was = cancel;
    cancel = false;
    return was;
}

int CFakeLinkHost::HandleResumeRequest(int* detail)
{
    ++resumeRequests;
    return ResumeDisplaySession(detail, 1);
}

void CFakeLinkHost::WaitForMessage(DWORD milliseconds)
{
    // Holds the requested time, not the elapsed time: a cancelled wait of 100 is recorded as 100
    // but moves the clock by 50.
    waits.push_back(milliseconds);
    if (cancelDuringWait == static_cast<int>(waits.size())) {
        // The click wakes the wait early.
        now += milliseconds / 2;
        cancel = true;
        return;
    }
    now += milliseconds;
}
