/*
 * Forwards the link's library calls to the imported functions and hands their codes back
 * unchanged. The class adds no state, checks or retries; these belong to the callers. As no code
 * is translated here, the link's own constants must equal the library's, which the assertions
 * below enforce.
 */
#include "shell/comm_library_win32.h"

#include "platform/qzzoruserif/qzzoruserif.h"
#include "platform/tqwin_autoset.h"
#include "shell/comm_error.h"

// ExchangeFrameOnce turns this code into LINK_NO_ANSWER, which is retried; with another value a
// time-out would end the exchange as a library error.
static_assert(LINK_LIBRARY_TIMEOUT == UIF_ERR_TIMEOUT);
// OpenDisplayLink carries on after this code as after 0; with another value it would give up
// there.
static_assert(LINK_REGISTER_ACCEPTED == UIF_ERR_ALREADY_REGISTERED);

int CImportedCommLibrary::InitContext(CommContext* context, int mode)
{
    return UifInitContext(context, mode);
}

int CImportedCommLibrary::RegisterApplication(CommContext* context, const wchar_t* name)
{
    return UifRegisterApplication(context, name);
}

int CImportedCommLibrary::SetLanguage(CommContext* context, int language)
{
    return UifSetLanguage(context, language);
}

int CImportedCommLibrary::Open(OwnerWindow owner, CommContext* context)
{
    return UifOpen(owner, context);
}

int CImportedCommLibrary::BeginAccess(CommContext* context)
{
    return UifBeginAccess(context);
}

int CImportedCommLibrary::EndAccess(CommContext* context)
{
    return UifEndAccess(context);
}

int CImportedCommLibrary::Close(CommContext* context)
{
    return UifClose(context);
}

int CImportedCommLibrary::NotifyConnected(CommContext* context, const wchar_t* name)
{
    return UifNotifyConnected(context, name);
}

int CImportedCommLibrary::ExchangeRawFrame(CommContext* context, const BYTE* request, int length,
                                          BYTE* answer, short* answerLength)
{
    return UifExchangeFrame(context, request, length, answer, answerLength);
}

int CImportedCommLibrary::ExchangeText(CommContext* context, int station, const char* request, char* reply,
                                      int size)
{
    return UifExchangeText(context, station, request, reply, size);
}

int CImportedCommLibrary::GetErrorText(int code, char* text, int size)
{
    return UifGetErrorText(code, text, size);
}

int CImportedCommLibrary::TqWinAutoSet(int reserved, CommContext* context)
{
    // The leading :: selects the imported function; without it the name would find this method,
    // which would call itself without end.
    return ::TqWinAutoSet(reserved, context);
}
