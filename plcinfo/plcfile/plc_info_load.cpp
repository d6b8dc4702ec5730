// The device-table loader of CPlcInfo. Sections 1 and 5 are found by their
// marker numbers, sections 6 to 17 by position (each is opened by the marker
// that ended the one before). What a bad line does depends on its section:
//
//   1, 5, 6-11, 14-17   a value that does not parse refuses the file (-5;
//                       -6 for a version or section-17 value out of range)
//   12, 13              a device line that does not parse is skipped
//
// The end of the file (or an empty line) refuses the file with -5 before
// sections 1 to 13 and 15 have ended; sections 14, 16 and 17 may end there.
#include "plcinfo/plcfile/plc_info_load.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/display_model.h"
#include "plcinfo/plcfile/plc_file_syntax.h"

bool ParsePlcNumberSetting(const CString& line, NumberSetting& setting)
{
    std::wstring_view fields[4];
    const size_t count = SplitPlcFields(line, fields, std::size(fields));
    int* const targets[] = {&setting.mode, &setting.radix, &setting.minValue, &setting.maxValue};
    for (size_t i = 0; i < 4 && i < count; ++i) {
        if (fields[i].empty())
            return true;
        int radix = i == 0 ? 16 : i == 1 ? 10 : setting.radix;
        int value;
        if (!ParsePlcNumber(fields[i], radix, value))
            return false;
        *targets[i] = i == 0 ? (value & 0xFF) : value;
    }
    return true;
}

bool ReadPlcNumberSettingSection(CPlcSectionReader& sections, NumberSetting& setting)
{
    CString line;
    bool present;
    if (!sections.ReadSingleLine(line, present))
        return false;
    if (present && !ParsePlcNumberSetting(line, setting))
        return sections.Malformed();
    return true;
}

bool ReadPlcCaptionSection(CPlcSectionReader& sections, CString& caption)
{
    CString line;
    bool present;
    if (!sections.ReadSingleLine(line, present))
        return false;
    if (present)
        caption = PlcQuotedText(line);
    return true;
}

namespace {

class CDeviceTableLoader {
public:
    CDeviceTableLoader(CPlcInfo& info, BYTE displayModel, CPlcFileStream& file)
        : m_info(info), m_model(displayModel), m_sections(file, info.lastError)
    {
    }

    bool Load();

private:
    bool Fail(int error)
    {
        m_info.lastError = error;
        return false;
    }

    bool ReadVersion();
    bool ReadExtraCodes();
    // A section of one value: its first line, unless the section is empty.
    // False at the end of the file.
    bool ReadFirstLine(CString& line, bool& empty);
    // Code and text lines up to a marker; `endedByMarker` false when the end
    // of the file came first (allowed only where the caller says so).
    bool ReadCodeTexts(ModelTextTable& table, bool& endedByMarker);
    bool ReadDeviceTable();
    bool ReadModelBlocks();
    bool ReadDefaultDevices(bool& endedByMarker);
    bool ReadOptions();

    // False when the line is not a device line of this file's version.
    bool ParseDeviceLine(std::string_view line, DeviceKindEntry& kind);
    bool ModelLineMatches(std::string_view line) const;
    void ApplyPbsRange(DeviceKindEntry& kind) const;
    void ApplyPrefixLine(const DeviceKindEntry& line);

    CPlcInfo& m_info;
    BYTE m_model;
    CPlcSectionReader m_sections;
    int m_version = 0;
    DeviceLineMemo m_addresses;
};

bool CDeviceTableLoader::Load()
{
    if (!ReadVersion() || !ReadExtraCodes())
        return false;
    if (!ReadPlcSettingSections(m_sections, m_model, m_info))
        return false;
    m_info.SetPbName(L"PB");
    m_info.SetSName(L"S");
    m_info.pbFirst = 1;
    m_info.pbLast = 468;
    m_info.sFirst = 1;
    m_info.sLast = 16;
    if (!ReadDeviceTable() || !ReadModelBlocks())
        return false;
    bool endedByMarker = true;
    if (!ReadDefaultDevices(endedByMarker))
        return false;
    m_info.pbsEnabled = 0;
    if (m_version >= 0x202) {
        if (!endedByMarker)
            return false;
        return ReadOptions();
    }
    return true;
}

bool CDeviceTableLoader::ReadVersion()
{
    if (!m_sections.FindMarker(1))
        return false;
    CString line = m_sections.Line();
    if (line.empty())
        return false;
    if (!ParsePlcHex(line, m_version))
        return Fail(-5);
    m_version &= 0xFFFF;
    if (m_version < 0x200 || m_version > 0x204)
        return Fail(-6);
    return m_sections.SkipSection();
}

bool CDeviceTableLoader::ReadExtraCodes()
{
    if (!m_sections.FindMarker(5))
        return false;
    m_info.extraCodes.clear();
    return m_sections.ReadHexCodes(m_info.extraCodes);
}

bool CDeviceTableLoader::ReadFirstLine(CString& line, bool& empty)
{
    line = m_sections.Line();
    if (line.empty())
        return false;
    empty = IsPlcFileMarker(line);
    return true;
}

bool CDeviceTableLoader::ReadCodeTexts(ModelTextTable& table, bool& endedByMarker)
{
    return m_sections.ReadCodeTexts(table.codes, table.texts, endedByMarker);
}

bool CDeviceTableLoader::ParseDeviceLine(std::string_view line, DeviceKindEntry& kind)
{
    return ReadPlcDeviceKind(line, m_version >= 0x201, m_info.unitNumber, kind, &m_addresses);
}

void CDeviceTableLoader::ApplyPbsRange(DeviceKindEntry& kind) const
{
    if (kind.notation >= 52 && kind.notation <= 54) {
        kind.pbsFirst = m_info.pbFirst;
        kind.pbsLast = m_info.pbLast;
    } else if (kind.notation >= 55 && kind.notation <= 60) {
        kind.pbsFirst = m_info.sFirst;
        kind.pbsLast = m_info.sLast;
    } else {
        kind.pbsFirst = -1;
        kind.pbsLast = -1;
    }
}

void CDeviceTableLoader::ApplyPrefixLine(const DeviceKindEntry& line)
{
    if (line.code == 255) {
        if (!line.name.empty())
            m_info.SetPbName(line.name.Str());
        if (line.firstAddress != 0)
            m_info.pbFirst = static_cast<WORD>(line.firstAddress);
        if (line.lastAddress != 0)
            m_info.pbLast = static_cast<WORD>(line.lastAddress);
    } else {
        if (!line.name.empty())
            m_info.SetSName(line.name.Str());
        if (line.firstAddress != 0)
            m_info.sFirst = static_cast<BYTE>(line.firstAddress);
        if (line.lastAddress != 0)
            m_info.sLast = static_cast<BYTE>(line.lastAddress);
    }
}

bool CDeviceTableLoader::ReadDeviceTable()
{
    std::string_view line;
    bool endedByMarker;
    std::vector<DeviceKindEntry>& kinds = m_info.deviceKinds;
    // One allocation for the table: room for as many lines as the section
    // could hold, and the few kinds a model block adds.
    kinds.reserve(kinds.size() + m_sections.BytesLeft() / SHORTEST_DEVICE_LINE + MODEL_BLOCK_ROOM);
    while (m_sections.NextBytes(line, endedByMarker)) {
        // Read in place: an entry is large, and most lines are kept.
        DeviceKindEntry& kind = kinds.emplace_back();
        const bool parsed = ParseDeviceLine(line, kind);
        if (parsed && kind.code != 255 && kind.code != 254)
            continue;
        if (parsed)
            ApplyPrefixLine(kind);
        kinds.pop_back();
    }
    if (!endedByMarker)
        return false;
    // The PB and S lines may stand anywhere in the section, so the ranges
    // are given once it has ended.
    for (DeviceKindEntry& kind : m_info.deviceKinds)
        ApplyPbsRange(kind);
    return true;
}

bool CDeviceTableLoader::ModelLineMatches(std::string_view line) const
{
    int code;
    if (!ParsePlcHex(line, code))
        return false;
    // Displays of series 2 share one block per group of bits 4 to 6.
    if (IsSeries2Model(m_model))
        return ((code ^ m_model) & 0x70) == 0;
    return static_cast<BYTE>(code) == m_model;
}

bool CDeviceTableLoader::ReadModelBlocks()
{
    return m_sections.ReadModelBlock([this](std::string_view line) { return ModelLineMatches(line); },
                                     [this](std::string_view line) {
                                         DeviceKindEntry kind;
                                         if (!ParseDeviceLine(line, kind))
                                             return;
                                         ApplyPbsRange(kind);
                                         m_info.deviceKinds.push_back(std::move(kind));
                                     });
}

bool CDeviceTableLoader::ReadDefaultDevices(bool& endedByMarker)
{
    DefaultDeviceSet& defaults = m_info.defaultDevices;
    defaults.codes[10] = UsesLongDeviceRecords(m_model) ? 0xA2 : 0xF2;
    defaults.addresses[10] = 20;
    CString line;
    for (int slot = 0; m_sections.NextLine(line, endedByMarker); ++slot) {
        // The table has 16 slots; further lines have no place and are
        // ignored rather than written past it.
        if (slot >= DefaultDeviceSet::SLOTS)
            continue;
        BYTE code;
        if (!ParsePlcLineCode(line, code))
            return Fail(-5);
        DWORD address = 0;
        BYTE bit;
        m_info.ParseAddress(PlcQuotedText(line), code, address, bit);
        defaults.codes[slot] = code;
        defaults.addresses[slot] = static_cast<int>(address);
    }
    return true;
}

bool CDeviceTableLoader::ReadOptions()
{
    CString line;
    bool empty;
    if (!ReadFirstLine(line, empty))
        return false;
    int value;
    if (empty || !ParsePlcHex(line, value))
        return Fail(-5);
    m_info.optionByte15 = static_cast<BYTE>(value);
    if (!m_sections.SkipSection())
        return false;
    bool endedByMarker = true;
    if (!ReadCodeTexts(m_info.modelTextsC, endedByMarker))
        return false;
    if (m_version < 0x203)
        return true;
    if (!endedByMarker || !ReadFirstLine(line, empty))
        return false;
    if (empty || !ParsePlcHex(line, value))
        return Fail(-5);
    if (value != 0 && value != 1)
        return Fail(-6);
    m_info.pbsEnabled = static_cast<BYTE>(value);
    return true;
}

// Steps before the file is read. True when the load is complete already
// (a unit without PLC reads nothing).
bool BeginLoad(CPlcInfo& info, BYTE& plcTypeCode, const wchar_t* displayName, BYTE displayModel)
{
    if (UsesExtendedCommandSet(displayModel) && plcTypeCode == 8)
        plcTypeCode = 6;
    info.deviceKinds.clear();
    info.plcName.Empty();
    info.extraCodes.clear();
    info.unitCaption.Empty();
    info.modelTextsA = ModelTextTable();
    info.modelTextsB = ModelTextTable();
    info.modelTextsC = ModelTextTable();
    info.numberSetting1 = NumberSetting();
    info.numberSetting2 = NumberSetting();
    info.stationSetting = NumberSetting();
    info.optionByte15 = 0;
    info.plcType = plcTypeCode;
    info.plcName = displayName ? displayName : L"";
    return plcTypeCode == NO_PLC;
}

bool FinishLoad(CPlcInfo& info, BYTE displayModel, CPlcFileStream& file)
{
    CDeviceTableLoader loader(info, displayModel, file);
    if (!loader.Load())
        return false;
    info.modelCode = displayModel;
    if (info.unitNumber != 0) {
        info.stationSetting.minValue = 0;
        info.stationSetting.maxValue = 63;
        info.stationSetting.radix = 0;
    }
    return true;
}

}  // namespace

bool CPlcInfo::LoadDeviceTable(BYTE plcTypeCode, BYTE displayModel, const wchar_t* path, const wchar_t* displayName)
{
    if (BeginLoad(*this, plcTypeCode, displayName, displayModel))
        return true;
    if (!path || !*path) {
        lastError = -3;
        return false;
    }
    if (!displayName || !*displayName) {
        lastError = -4;
        return false;
    }
    CPlcFileStream file;
    if (!file.Open(path)) {
        lastError = -2;
        return false;
    }
    return FinishLoad(*this, displayModel, file);
}

bool LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, CPlcFileStream& file,
                         const wchar_t* displayName)
{
    if (BeginLoad(info, plcTypeCode, displayName, displayModel))
        return true;
    if (!displayName || !*displayName) {
        info.lastError = -4;
        return false;
    }
    return FinishLoad(info, displayModel, file);
}

void CPlcInfo::SetPbName(CString name)
{
    pbName = std::move(name);
}

void CPlcInfo::SetSName(CString name)
{
    sName = std::move(name);
}

void CPlcInfo::SetTargets(const std::vector<std::unique_ptr<CPlcTargetInfo>>* list)
{
    targets.clear();
    if (list)
        for (const std::unique_ptr<CPlcTargetInfo>& target : *list)
            targets.push_back(target ? *target : CPlcTargetInfo());
    for (std::unique_ptr<CPlcInfo>& unit : units)
        if (unit)
            unit->SetTargets(list);
}

const std::vector<std::unique_ptr<ExtraDeviceEntry>>* CPlcInfo::SetExtraDevices(
    const std::vector<std::unique_ptr<ExtraDeviceEntry>>* list)
{
    if (!list)
        return list;
    extraDevices.clear();
    for (const std::unique_ptr<ExtraDeviceEntry>& entry : *list)
        if (entry)
            extraDevices.push_back(*entry);
    return list;
}

void CPlcInfo::SetStationNames(const std::vector<std::unique_ptr<StationName>>* list)
{
    if (!list)
        return;
    stationNames.clear();
    for (const std::unique_ptr<StationName>& entry : *list)
        if (entry)
            stationNames.push_back(*entry);
}
