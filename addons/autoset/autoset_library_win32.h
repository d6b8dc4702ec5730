// The communication interface library as QzTqWin binds it: by ordinal.
#pragma once

#include "addons/autoset/autoset_library.h"

// Lets the setting logic, which knows only the IAutoSetLibrary base, run against the real
// communication library. It has no data members: whatever a call needs travels in the context and
// buffers its caller passes, which the caller keeps owning.
class CImportedAutoSetLibrary : public IAutoSetLibrary {
public:
    short IsAutoSetBlocked(CommContext* context) override;
    int QueryDword(DWORD* value) override;
    const BYTE* GetDeviceData(WORD device) override;
    int BeginAccess(CommContext* context) override;
    int EndAccess(CommContext* context) override;
    int ExchangeFrame(CommContext* context, const BYTE* request, int length, BYTE* answer,
                      short* answerLength) override;
    int ApplyDeviceSettings(WORD device, const CommSettingsBlock* settings) override;
    int RefreshConnection(CommContext* context, int mode, char* scratch) override;
    int GetInstallFolder(char* scratch, char* folder, int size) override;
};
