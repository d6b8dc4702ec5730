#include "shell/link_host_win32.h"

DWORD LinkClockMs()
{
    return static_cast<DWORD>(GetTickCount64());
}

void DispatchThreadMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WaitForThreadMessage(DWORD milliseconds)
{
    // MWMO_INPUTAVAILABLE also wakes for input that arrived before the call,
    // so a Cancel click posted between the dispatch and the wait is not
    // slept through.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
