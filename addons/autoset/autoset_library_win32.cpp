#include "addons/autoset/autoset_library_win32.h"

#include <windows.h>

#include "platform/qzzoruserif/qzzoruserif.h"

static_assert(kDeviceDataSettingsOffset == kUifDeviceSettingsOffset);

short ImportedAutoSetLibrary::IsAutoSetBlocked(CommContext* context)
{
    return UifIsAutoSetBlocked(context);
}

int ImportedAutoSetLibrary::QueryDword(DWORD* value)
{
    return UifQueryDword(value);
}

const BYTE* ImportedAutoSetLibrary::GetDeviceData(WORD device)
{
    return UifGetDeviceData(device);
}

int ImportedAutoSetLibrary::BeginAccess(CommContext* context)
{
    return UifBeginAccess(context);
}

int ImportedAutoSetLibrary::EndAccess(CommContext* context)
{
    return UifEndAccess(context);
}

int ImportedAutoSetLibrary::ExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                                          short* answerLength)
{
    const ULONGLONG start = ::GetTickCount64();
    const int result = UifExchangeFrame(context, request, length, answer, answerLength);
    m_exchangeTimed(static_cast<DWORD>(::GetTickCount64() - start));
    return result;
}

int ImportedAutoSetLibrary::ApplyDeviceSettings(WORD device, const CommSettingsBlock* settings)
{
    return UifApplyDeviceSettings(device, settings);
}

int ImportedAutoSetLibrary::RefreshConnection(CommContext* context, int mode, char* scratch)
{
    return UifRefreshConnection(context, mode, scratch);
}

int ImportedAutoSetLibrary::GetInstallFolder(char* scratch, char* folder, int size)
{
    return UifGetInstallFolder(scratch, folder, size);
}
