// The calls of the communication interface library that the display link
// makes, and the automatic connection setting it runs while opening. The
// link reaches the library only through this interface: the programs bind the
// real library by ordinal (comm_library_win32.h), the tests use a fake. The
// library's codes that the link looks at are in comm_error.h.
#pragma once

#include "platform/wintypes.h"
#include "platform/qzzoruserif/comm_context.h"

#ifdef _WIN32
using OwnerWindow = HWND;
#else
using OwnerWindow = void*;
#endif

// Size of the ANSI buffer an error text is read into.
constexpr int UIF_ERROR_TEXT_SIZE = 80;

class ICommLibrary {
public:
    virtual ~ICommLibrary() = default;

    virtual int InitContext(CommContext* context, int mode) = 0;
    virtual int RegisterApplication(CommContext* context, const wchar_t* name) = 0;
    virtual int SetLanguage(CommContext* context, int language) = 0;
    virtual int Open(OwnerWindow owner, CommContext* context) = 0;
    virtual int BeginAccess(CommContext* context) = 0;
    virtual int EndAccess(CommContext* context) = 0;
    virtual int Close(CommContext* context) = 0;
    virtual int NotifyConnected(CommContext* context, const wchar_t* name) = 0;
    // Hands a frame to the library and takes back whatever answer came,
    // unchecked: the library's code, 0 when an answer is present.
    // answerLength is in/out: the caller presets its buffer size, the
    // library writes the answer length. The checks, retries and waits are
    // the frame protocol's (ExchangeFrameOnce, ExchangeFrameWithRetries).
    virtual int ExchangeRawFrame(CommContext* context, const BYTE* request, int length,
                                 BYTE* answer, short* answerLength) = 0;
    // Sends an ASCII text command ending in CR NUL; the reply goes into
    // `reply` of `size` bytes.
    virtual int ExchangeText(CommContext* context, int station, const char* request,
                             char* reply, int size) = 0;
    // The ANSI text of a library code into text[size].
    virtual int GetErrorText(int code, char* text, int size) = 0;

    // The automatic connection setting of the add-on library (its only export).
    virtual int TqWinAutoSet(int reserved, CommContext* context) = 0;
};
