// The clock and message wait of the UI thread, for the application objects'
// ILinkHost.
#pragma once

#include <windows.h>

DWORD LinkClockMs();
void DispatchThreadMessages();
// Blocks in the message wait: returns when input arrives or the time is up.
void WaitForThreadMessage(DWORD milliseconds);
