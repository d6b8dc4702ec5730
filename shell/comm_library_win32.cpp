#include "shell/comm_library_win32.h"

#include "platform/qzzoruserif/qzzoruserif.h"
#include "platform/tqwin_autoset.h"

static_assert(LINK_LIBRARY_TIMEOUT == UIF_ERR_TIMEOUT);
static_assert(LINK_REGISTER_ACCEPTED == UIF_ERR_ALREADY_REGISTERED);

int ImportedCommLibrary::InitContext(CommContext* context, int mode)
{
    return UifInitContext(context, mode);
}

int ImportedCommLibrary::RegisterApplication(CommContext* context, const wchar_t* name)
{
    return UifRegisterApplication(context, name);
}

int ImportedCommLibrary::SetLanguage(CommContext* context, int language)
{
    return UifSetLanguage(context, language);
}

int ImportedCommLibrary::Open(OwnerWindow owner, CommContext* context)
{
    return UifOpen(owner, context);
}

int ImportedCommLibrary::BeginAccess(CommContext* context)
{
    return UifBeginAccess(context);
}

int ImportedCommLibrary::EndAccess(CommContext* context)
{
    return UifEndAccess(context);
}

int ImportedCommLibrary::Close(CommContext* context)
{
    return UifClose(context);
}

int ImportedCommLibrary::NotifyConnected(CommContext* context, const wchar_t* name)
{
    return UifNotifyConnected(context, name);
}

int ImportedCommLibrary::ExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                                       short* answerLength)
{
    return UifExchangeFrame(context, request, length, answer, answerLength);
}

int ImportedCommLibrary::ExchangeText(CommContext* context, int station, const char* request, char* reply,
                                      int size)
{
    return UifExchangeText(context, station, request, reply, size);
}

int ImportedCommLibrary::GetErrorText(int code, char* text, int size)
{
    return UifGetErrorText(code, text, size);
}

int ImportedCommLibrary::TqWinAutoSet(int reserved, CommContext* context)
{
    return ::TqWinAutoSet(reserved, context);
}
