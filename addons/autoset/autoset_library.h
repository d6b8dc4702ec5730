// The calls of the communication interface library that the automatic
// connection setting and its status dialog make. The logic reaches the
// library only through this interface: QzTqWin binds the real exports by
// ordinal (autoset_library_win32.h), the host tests use a fake.
#pragma once

#include "platform/wintypes.h"
#include "platform/qzzoruserif/comm_context.h"

// Where a device's settings block lies in the device data of GetDeviceData.
constexpr unsigned DEVICE_DATA_SETTINGS_OFFSET = 24726;

class IAutoSetLibrary {
public:
    virtual ~IAutoSetLibrary() = default;

    // Non-zero: the library does not want the connection set automatically.
    virtual short IsAutoSetBlocked(CommContext* context) = 0;
    virtual int QueryDword(DWORD* value) = 0;
    // The device's data, or null when the library keeps none for it.
    virtual const BYTE* GetDeviceData(WORD device) = 0;
    virtual int BeginAccess(CommContext* context) = 0;
    virtual int EndAccess(CommContext* context) = 0;
    // answerLength holds the answer buffer's size on entry.
    virtual int ExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                              short* answerLength) = 0;
    virtual int ApplyDeviceSettings(WORD device, const CommSettingsBlock* settings) = 0;
    virtual int RefreshConnection(CommContext* context, int mode, char* scratch) = 0;
    // Non-zero when the folder (no final backslash) was written into
    // folder[size].
    virtual int GetInstallFolder(char* scratch, char* folder, int size) = 0;
};
