/*
 * Passes each interface call to its Uif function with the arguments unchanged and returns that
 * function's result as it is, so no retry or error translation happens at this level.
 */
#include "addons/autoset/autoset_library_win32.h"

#include <windows.h>

#include "platform/qzzoruserif/qzzoruserif.h"

// The setting logic copies the saved settings from its own offset constant; a mismatch stops the
// build rather than letting it read a block from the wrong bytes.
static_assert(DEVICE_DATA_SETTINGS_OFFSET == UIF_DEVICE_SETTINGS_OFFSET);

short CImportedAutoSetLibrary::IsAutoSetBlocked(CommContext* context)
{
    return UifIsAutoSetBlocked(context);
}

int CImportedAutoSetLibrary::QueryDword(DWORD* value)
{
    return UifQueryDword(value);
}

const BYTE* CImportedAutoSetLibrary::GetDeviceData(WORD device)
{
    return UifGetDeviceData(device);
}

int CImportedAutoSetLibrary::BeginAccess(CommContext* context)
{
    // RunAutoSet returns a non-zero result at once, before its CHeldAccess guard exists, so
    // EndAccess follows only a zero from here.
    return UifBeginAccess(context);
}

int CImportedAutoSetLibrary::EndAccess(CommContext* context)
{
    return UifEndAccess(context);
}

int CImportedAutoSetLibrary::ExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                                          short* answerLength)
{
    return UifExchangeFrame(context, request, length, answer, answerLength);
}

int CImportedAutoSetLibrary::ApplyDeviceSettings(WORD device, const CommSettingsBlock* settings)
{
    return UifApplyDeviceSettings(device, settings);
}

int CImportedAutoSetLibrary::RefreshConnection(CommContext* context, int mode, char* scratch)
{
    return UifRefreshConnection(context, mode, scratch);
}

int CImportedAutoSetLibrary::GetInstallFolder(char* scratch, char* folder, int size)
{
    return UifGetInstallFolder(scratch, folder, size);
}
