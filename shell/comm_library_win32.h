// The communication interface library and the automatic connection setting
// as the programs bind them: imported by ordinal.
#pragma once

#include "shell/comm_library.h"

// Binds ICommLibrary to the imported library. It has no data members, so the state of a connection
// stays in the CommContext, and the caller must pass the same one from InitContext to Close.
class CImportedCommLibrary : public ICommLibrary {
public:
    int InitContext(CommContext* context, int mode) override;
    int RegisterApplication(CommContext* context, const wchar_t* name) override;
    int SetLanguage(CommContext* context, int language) override;
    int Open(OwnerWindow owner, CommContext* context) override;
    int BeginAccess(CommContext* context) override;
    int EndAccess(CommContext* context) override;
    int Close(CommContext* context) override;
    int NotifyConnected(CommContext* context, const wchar_t* name) override;
    // Overwrites *answerLength, so the caller must set it to the buffer size again before each
    // attempt.
    int ExchangeRawFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                         short* answerLength) override;
    int ExchangeText(CommContext* context, int station, const char* request, char* reply, int size) override;
    // Needs no context, so the code of a failed open can be turned into text too.
    int GetErrorText(int code, char* text, int size) override;
    int TqWinAutoSet(int reserved, CommContext* context) override;
};
