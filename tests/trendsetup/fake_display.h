// An in-memory display behind the communication library interface, for the
// read command's host tests: it answers the display-information, end-of-
// session and upload frames and the word-memory text command, logs every
// call, and fails on request.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/comm_library.h"

class FakeDisplay : public ICommLibrary {
public:
    BYTE modelCode = 0x10;
    // The system file the upload hands out, in blocks of blockSize bytes.
    std::vector<BYTE> systemFile;
    size_t blockSize = 100;
    // Bytes before the file data in the first upload answer: 4 for series-1
    // models and those with long device records, else 2.
    size_t uploadHeaderSize = 4;
    // Word memory by word address.
    std::map<long, WORD> words;

    // Faults. A library code for a call; 0 = none.
    int registerResult = 0;
    int openResult = 0;
    // The beginAccessFailAt-th access (from 0) answers beginAccessResult.
    int beginAccessFailAt = -1;
    int beginAccessResult = 0;
    // Frames of this command answer with `faultStatus` (non-zero) or time
    // out (faultTimeout); faultAfter frames of it are answered normally
    // first.
    int faultCommand = -1;
    int faultAfter = 0;
    BYTE faultStatus = 0;
    bool faultTimeout = false;
    // Text commands: the n-th (from 0) fails its check or times out.
    int textFaultAt = -1;
    bool textFaultTimeout = false;

    std::vector<std::string> log;
    int framesOf(BYTE command) const;
    int textCommands() const;

    // Puts the sampling-buffer header at `address`.
    void PutSamplingHeader(long address, const char* magic, WORD setting, WORD count, WORD newest);

    int InitContext(CommContext*, int) override { return 0; }
    int RegisterApplication(CommContext*, const wchar_t*) override;
    int SetLanguage(CommContext*, int) override { return 0; }
    int Open(OwnerWindow, CommContext*) override;
    int BeginAccess(CommContext*) override;
    int EndAccess(CommContext*) override;
    int Close(CommContext*) override;
    int NotifyConnected(CommContext*, const wchar_t*) override { return 0; }
    int ExchangeFrame(CommContext*, const BYTE* request, int length, BYTE* answer, short* answerLength) override;
    int ExchangeText(CommContext*, int station, const char* request, char* reply, int size) override;
    int GetErrorText(int code, char* text, int size) override;
    int TqWinAutoSet(int, CommContext*) override { return 0; }

private:
    std::map<int, int> m_frameCounts;
    int m_texts = 0;
    int m_accesses = 0;
};
