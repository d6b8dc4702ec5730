// In-memory stand-ins for the communication library and the application
// object, with a clock that only moves when the link waits.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "shell/comm_library.h"
#include "shell/link_host.h"

// One scripted outcome of a frame exchange: a library code, or (code 0) the
// answer bytes. reportedLength < 0 reports the answer's own length.
struct FrameReply {
    int code = 0;
    std::vector<BYTE> answer;
    int reportedLength = -1;
};

// An answer frame with a correct declared length and check byte.
std::vector<BYTE> MakeAnswer(BYTE command, BYTE status, WORD block, const std::vector<BYTE>& data);
FrameReply Answer(BYTE command, BYTE status = 0, const std::vector<BYTE>& data = {}, WORD block = 1);
FrameReply LibraryCode(int code);
// A text command or answer with its check characters appended.
std::string WithCheck(std::string text);

class CFakeLinkHost;

class CFakeCommLibrary : public ICommLibrary {
public:
    // Result of each call by name ("Open", "BeginAccess", ...); 0 when not set.
    std::vector<std::pair<std::string, int>> results;
    std::vector<std::string> log;
    bool contextWasZeroAtInit = false;
    int languageSet = -1;
    OwnerWindow ownerSeen = nullptr;

    // Frame replies in order; the last one repeats when the script runs out.
    std::deque<FrameReply> frames;
    std::vector<std::vector<BYTE>> requests;
    std::vector<int> presetLengths;
    // When set, the host's cancel flag is raised while serving this send
    // (1-based), as if the user clicked Cancel during that exchange.
    int cancelDuringSend = 0;
    CFakeLinkHost* host = nullptr;

    std::string textReply;
    std::vector<std::string> textRequests;
    int textCode = 0;
    std::string errorText;

    int InitContext(CommContext* context, int mode) override;
    int RegisterApplication(CommContext* context, const wchar_t* name) override;
    int SetLanguage(CommContext* context, int language) override;
    int Open(OwnerWindow owner, CommContext* context) override;
    int BeginAccess(CommContext* context) override;
    int EndAccess(CommContext* context) override;
    int Close(CommContext* context) override;
    int NotifyConnected(CommContext* context, const wchar_t* name) override;
    int ExchangeRawFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                         short* answerLength) override;
    int ExchangeText(CommContext* context, int station, const char* request, char* reply, int size) override;
    int GetErrorText(int code, char* text, int size) override;
    int TqWinAutoSet(int reserved, CommContext* context) override;

private:
    int Call(const std::string& name);
};

class CFakeLinkHost : public ILinkHost {
public:
    int retryCount = 3;
    int retryWait = 3;
    BYTE modelCode = 0;
    bool cancel = false;
    // Raise the cancel flag during the n-th sleep of the message wait (1-based).
    int cancelDuringWait = 0;

    DWORD now = 1000;
    std::vector<DWORD> waits;
    int dispatches = 0;
    std::vector<int> busyNotices;
    std::vector<std::wstring> messages;
    int resumeRequests = 0;

    int RetryCount() const override { return retryCount; }
    int RetryWait() const override { return retryWait; }
    BYTE ModelCode() const override { return modelCode; }
    void SetDisplayModel(BYTE code, BYTE) override { modelCode = code; }
    bool TakeCancel() override;
    // Like the programs: resume the session with flag 1.
    int HandleResumeRequest(int* detail) override;
    void ShowDisplayBusyNotice(int state) override { busyNotices.push_back(state); }
    void ShowMessage(const CString& text) override { messages.push_back(text); }
    DWORD ClockMs() override { return now; }
    void DispatchMessages() override { ++dispatches; }
    void WaitForMessage(DWORD milliseconds) override;
};
