// Loading the device table of a PLC information file into a CPlcInfo.
// CPlcInfo::LoadDeviceTable opens the file by path; this form takes a file
// already in memory, for callers that hold its bytes.
#pragma once

#include "plcinfo/plcfile/plc_device_line.h"
#include "plcinfo/plcfile/plc_file_stream.h"
#include "plcinfo/devices/plc_info.h"

// As CPlcInfo::LoadDeviceTable after the file has been opened.
bool LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, CPlcFileStream& file,
                         const wchar_t* displayName);

// mode (hexadecimal), radix (decimal), min and max (in that radix); an
// empty field ends the line and the later values stay as they are. False
// when a value does not parse.
bool ParsePlcNumberSetting(const CString& line, NumberSetting& setting);

class CPlcSectionReader;

// Sections 6 to 8 of a device table, read alike by both PLC information
// objects: a number-setting line, or none (the setting kept). False at the
// end of the file, or with -5 when a value does not parse.
bool ReadPlcNumberSettingSection(CPlcSectionReader& sections, NumberSetting& setting);
// Section 9: the unit caption between double quotes, or none (kept). False
// at the end of the file.
bool ReadPlcCaptionSection(CPlcSectionReader& sections, CString& caption);
