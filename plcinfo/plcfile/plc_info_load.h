// Loading the device table of a PLC information file into a CPlcInfo.
// CPlcInfo::LoadDeviceTable opens the file by path; this form takes a file
// already in memory, for callers that hold its bytes.
#pragma once

#include "core/display_model.h"
#include "plcinfo/plcfile/plc_device_line.h"
#include "plcinfo/plcfile/plc_file_syntax.h"
#include "plcinfo/plcfile/plc_file_stream.h"
#include "plcinfo/devices/plc_info.h"

// As CPlcInfo::LoadDeviceTable after the file has been opened.
bool LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, CPlcFileStream& file,
                         const wchar_t* displayName);

// mode (hexadecimal), radix (decimal), min and max (in that radix); an
// empty field ends the line and the later values stay as they are. False
// when a value does not parse.
bool ParsePlcNumberSetting(const CString& line, NumberSetting& setting);

// Sections 6 to 8 of a device table: a number-setting line, or none (the
// setting kept). False at the end of the file, or with -5 when a value does
// not parse.
bool ReadPlcNumberSettingSection(CPlcSectionReader& sections, NumberSetting& setting);
// Section 9: the unit caption between double quotes, or none (kept). False
// at the end of the file.
bool ReadPlcCaptionSection(CPlcSectionReader& sections, CString& caption);

// Sections 6 to 11, read alike into either PLC information object: the
// first number setting (its mode cleared for the displays of series 2, 6
// and 7, which have none), the second, the station setting, the unit
// caption and the two model-text tables. False at the end of the file, a
// value that does not parse, or a text section the end of the file ended.
template <class Info>
bool ReadPlcSettingSections(CPlcSectionReader& sections, BYTE displayModel, Info& info)
{
    if (!ReadPlcNumberSettingSection(sections, info.numberSetting1))
        return false;
    if (IsSeries267Model(displayModel))
        info.numberSetting1.mode = 0;
    if (!ReadPlcNumberSettingSection(sections, info.numberSetting2) ||
        !ReadPlcNumberSettingSection(sections, info.stationSetting) ||
        !ReadPlcCaptionSection(sections, info.unitCaption))
        return false;
    bool endedByMarker = false;
    return sections.ReadCodeTexts(info.modelTextsA.codes, info.modelTextsA.texts, endedByMarker) && endedByMarker &&
           sections.ReadCodeTexts(info.modelTextsB.codes, info.modelTextsB.texts, endedByMarker) && endedByMarker;
}
