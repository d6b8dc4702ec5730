// Loading the device table of a PLC information file into a CPlcInfo.
// CPlcInfo::LoadDeviceTable opens the file by path; this form takes a file
// already in memory, for callers that hold its bytes.
#pragma once

#include "plcinfo/plcfile/plc_file_stream.h"
#include "plcinfo/devices/plc_info.h"

// As CPlcInfo::LoadDeviceTable after the file has been opened.
bool LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, PlcFileStream& file,
                         const wchar_t* displayName);

// mode (hexadecimal), radix (decimal), min and max (in that radix); an
// empty field ends the line and the later values stay as they are. False
// when a value does not parse.
bool ParsePlcNumberSetting(const CString& line, NumberSetting& setting);

// The columns of a device-table line, address texts still unparsed:
// code (hex), the type word (hex: low byte data type, high byte partner
// code), the quoted name, notation, first and last address texts, the word
// base (only in the ten-column layout), address bytes, digits (decimal) and
// flags (hex).
struct PlcDeviceLine {
    BYTE code = 0;
    BYTE dataType = 0;
    BYTE partnerCode = 0;
    CString name;
    BYTE notation = 0;
    CString firstText;
    CString lastText;
    int wordBase = 0;
    BYTE addressBytes = 0;
    BYTE digits = 0;
    BYTE flags = 0;
};

// False when the line lacks a column of its layout or a column does not parse.
bool ParsePlcDeviceLine(const CString& line, bool withWordBase, PlcDeviceLine& out);
