// The simulated display served in-process behind the communication library
// interface: requests go straight to its responder and fault list, so host
// tests drive the programs' display roads without a socket. Library codes
// of single calls can be scripted, and a hook runs before each text
// command (to add a fault or press Cancel at a chosen item).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/comm_library.h"
#include "simulation/display/simulated_display.h"

class CInProcessDisplay : public ICommLibrary {
public:
    explicit CInProcessDisplay(DisplayImage image) : m_display(std::move(image)) {}

    CSimulatedDisplay& Display() { return m_display; }
    const DisplayImage& Image() const { return m_display.Responder().Image(); }

    // Library codes of the connection calls; 0 = success.
    int registerResult = 0;
    int openResult = 0;
    // Access number beginAccessFailAt (from 0) answers beginAccessResult.
    int beginAccessFailAt = -1;
    int beginAccessResult = 0;
    // The text command numbered textFaultAt (from 0) answers textFaultCode
    // from the library instead of reaching the display.
    int textFaultAt = -1;
    int textFaultCode = 0;
    // Runs before text command n (from 0) reaches the display.
    std::function<void(int n)> beforeText;
    std::string errorText = "library failure";

    std::vector<std::string> texts;
    int opens = 0;
    int accesses = 0;
    int closes = 0;

    int InitContext(CommContext*, int) override { return 0; }
    int RegisterApplication(CommContext*, const wchar_t*) override { return registerResult; }
    int SetLanguage(CommContext*, int) override { return 0; }
    int Open(OwnerWindow, CommContext*) override;
    int BeginAccess(CommContext*) override { return accesses++ == beginAccessFailAt ? beginAccessResult : 0; }
    int EndAccess(CommContext*) override { return 0; }
    int Close(CommContext*) override;
    int NotifyConnected(CommContext*, const wchar_t*) override { return 0; }
    int ExchangeRawFrame(CommContext*, const BYTE* request, int length, BYTE* answer, short* answerLength) override;
    int ExchangeText(CommContext*, int station, const char* request, char* reply, int size) override;
    int GetErrorText(int code, char* text, int size) override;
    int TqWinAutoSet(int, CommContext*) override { return 0; }

private:
    CSimulatedDisplay m_display;
};
