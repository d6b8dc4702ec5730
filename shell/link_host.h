// What the display link needs of the application object it runs in. Both
// programs' application objects implement it; the tests fake it, including
// the clock and the message wait, so the retry policy runs in no real time.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

class ILinkHost {
public:
    virtual ~ILinkHost() = default;

    // Retries after the first attempt of a frame exchange, and the wait
    // before each retry in milliseconds.
    virtual int RetryCount() const = 0;
    virtual int RetryWait() const = 0;
    // Display model code of the last display-information read; chooses the
    // basic or the extended command codes.
    virtual BYTE ModelCode() const = 0;
    // The display just read: its model code and its family, which the
    // system-file readers pick PLC information files by. The application
    // object is the one owner of both; a command that reads the display's
    // information sets them here, the link and the readers ask.
    virtual void SetDisplayModel(BYTE modelCode, BYTE modelFamily) = 0;

    // True when the user pressed Cancel since the last call; clears the flag.
    virtual bool TakeCancel() = 0;

    // Display status 96: the display asks for its session to be resumed.
    // Returns a link result; 0 lets the exchange send its request again.
    virtual int HandleResumeRequest(int* detail) = 0;
    // Display status 80: 1 shows the busy notice, 0 hides it.
    virtual void ShowDisplayBusyNotice(int state) = 0;

    // A message box with OK and no icon.
    virtual void ShowMessage(const CString& text) = 0;

    // Milliseconds of a monotonic clock.
    virtual DWORD ClockMs() = 0;
    // Removes and dispatches every queued message of the thread.
    virtual void DispatchMessages() = 0;
    // Sleeps until a message arrives or `milliseconds` have passed.
    virtual void WaitForMessage(DWORD milliseconds) = 0;
};
