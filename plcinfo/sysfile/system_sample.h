// A small system file for demonstrations and end-to-end tests: a display
// with one line-graph sampling setting (key 0), written by the project's
// writer. Every device starts as a default device of the PLC information,
// so the file reads back with the same PLC information.
#pragma once

#include "plcinfo/devices/device.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

class CPlcInfo;

struct SampleSystemFile {
    BYTE modelCode = 0x10;      // series 1: short records and a sampling block
    CString name = L"Sample";
    CString settingName = L"Trend 1";
    BYTE dataType = 1;          // one word a value
    BYTE channelCount = 2;
    BYTE bufferDeviceCode = 0;  // 0: the unit's default word device
    int bufferAddress = 0;
    WORD bufferLength = 160;
};

// Writes the file for the PLC type of `unit0`; 0 written, -1 on failure.
int WriteSampleSystemFile(const CString& path, CPlcInfo& unit0, const SampleSystemFile& sample);
