// Stands in for the display's communication interface library: the exports
// the programs and the auto-connect library import by ordinal, standard call.
#pragma once

#include "platform/qzzoruserif/comm_context.h"

#include <windows.h>

// Codes of the library. Every failure is negative; UifGetErrorText has a
// text for each.
constexpr int UIF_OK = 0;
constexpr int UIF_ERR_INVALID_ARGUMENT = -10001;
constexpr int UIF_ERR_NOT_OPEN = -10002;
constexpr int UIF_ERR_CONNECT = -10003;
constexpr int UIF_ERR_NO_ACCESS = -10004;
constexpr int UIF_ERR_BUFFER_TOO_SMALL = -10005;
constexpr int UIF_ERR_ALREADY_OPEN = -10006;
constexpr int UIF_ERR_NOT_INITIALISED = -10007;
constexpr int UIF_ERR_TIMEOUT = -10012;
constexpr int UIF_ERR_ALREADY_REGISTERED = -10051;
constexpr int UIF_ERR_AUTOSET_FAILED = -10053;
constexpr int UIF_ERR_CONNECTION_TYPE = -10066;
constexpr int UIF_ERR_DEVICE_LOCK = -10101;

// Byte offset of a device's settings block in its device data.
constexpr unsigned UIF_DEVICE_SETTINGS_OFFSET = 24726;
// Size of one device's data block.
constexpr unsigned UIF_DEVICE_DATA_SIZE = UIF_DEVICE_SETTINGS_OFFSET + sizeof(CommSettingsBlock);
// Device numbers the library keeps data for.
constexpr unsigned UIF_DEVICE_COUNT = 256;

#define UIF_API __stdcall

extern "C" {

int UIF_API UifInitContext(CommContext* context, int mode);                              // 204
int UIF_API UifRegisterApplication(CommContext* context, const wchar_t* name);           // 41
int UIF_API UifSetLanguage(CommContext* context, int language);                          // 153
int UIF_API UifOpen(HWND owner, CommContext* context);                                   // 8
int UIF_API UifBeginAccess(CommContext* context);                                        // 59
int UIF_API UifEndAccess(CommContext* context);                                          // 61
int UIF_API UifClose(CommContext* context);                                              // 14
int UIF_API UifNotifyConnected(CommContext* context, const wchar_t* name);               // 42
// answerLength holds the answer buffer's size on entry and the answer's
// length on return.
int UIF_API UifExchangeFrame(CommContext* context, const BYTE* request, int length,
                             BYTE* answer, short* answerLength);                         // 180
// request ends in CR and NUL; the reply is NUL-terminated within size bytes,
// except one that fills all size bytes.
int UIF_API UifExchangeText(CommContext* context, int station, const char* request,
                            char* reply, int size);                                      // 63
int UIF_API UifGetErrorText(int code, char* text, int size);                             // 70
int UIF_API UifQueryDword(DWORD* value);                                                 // 1
int UIF_API UifRefreshConnection(CommContext* context, int mode, char* scratch);         // 15
int UIF_API UifApplyDeviceSettings(WORD device, const CommSettingsBlock* settings);      // 138
short UIF_API UifIsAutoSetBlocked(CommContext* context);                                 // 151
int UIF_API UifGetInstallFolder(char* scratch, char* folder, int size);                  // 256
BYTE* UIF_API UifGetDeviceData(WORD device);                                             // 282

}
