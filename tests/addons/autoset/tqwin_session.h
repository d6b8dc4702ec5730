// QzTqWin loaded from a folder of its own (with the communication library
// stand-in beside it, which it imports) and a connection opened the way the
// programs open one, for the Windows tests and their helper program.
#pragma once

#include <windows.h>

#include <string>

#include "tests/platform/qzzoruserif/uif_by_ordinal.h"

class CTqWinSession {
public:
    // Loads <folder>\QzTqWin.dll and its communication library and resolves
    // both by ordinal.
    bool Load(const std::wstring& folder);

    // Stores the device's settings with these automatic-setting options
    // (and these data bits unless 0), then opens a connection with the
    // library language: zero fill, 204, 41, name, 153, 8, 59. 0 or the
    // failing call's code.
    int Open(int language, WORD options, short device = 0, short dataBits = 0);
    // TqWinAutoSet through ordinal 1.
    int AutoSet();
    // 61 and 14.
    void Close();

    // The device's stored settings block.
    CommSettingsBlock DeviceSettings(short device = 0) const;

    UifByOrdinal uif;
    CommContext context{};

private:
    using AutoSetCall = int(__stdcall*)(int, CommContext*);
    AutoSetCall m_autoSet = nullptr;
    bool m_open = false;
};
