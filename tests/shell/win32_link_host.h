// The link host of the Windows tests: the real clock and message wait of the
// thread, a cancel flag and recorded message boxes.
#pragma once

#include <string>
#include <vector>

#include "shell/display_session.h"
#include "shell/link_host.h"
#include "shell/link_host_win32.h"

class CWin32LinkHost : public ILinkHost {
public:
    volatile bool cancel = false;
    std::vector<std::wstring> messages;

    int RetryCount() const override { return 3; }
    int RetryWait() const override { return 3; }
    BYTE ModelCode() const override { return 0; }
    void SetDisplayModel(BYTE, BYTE) override {}
    bool TakeCancel() override
    {
        const bool was = cancel;
        cancel = false;
        return was;
    }
    int HandleResumeRequest(int* detail) override { return ResumeDisplaySession(detail, 1); }
    void ShowDisplayBusyNotice(int) override {}
    void ShowMessage(const CString& text) override { messages.push_back(text); }
    DWORD ClockMs() override { return LinkClockMs(); }
    void DispatchMessages() override { DispatchThreadMessages(); }
    void WaitForMessage(DWORD milliseconds) override { WaitForThreadMessage(milliseconds); }
};
