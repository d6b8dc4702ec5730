// Loading the device table of a PLC information file into a CPlcInfo.
// CPlcInfo::LoadDeviceTable opens the file by path; this form takes a file
// already in memory, for callers that hold its bytes.
#pragma once

#include "plcinfo/plc_file_stream.h"
#include "plcinfo/plc_info.h"

// As CPlcInfo::LoadDeviceTable after the file has been opened.
bool LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, PlcFileStream& file,
                         const wchar_t* displayName);
