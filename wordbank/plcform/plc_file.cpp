// The editor's .DVC readers.
//
// Header: title, section 1 (version 0x200 to 0x203), section 2 (first line
// the type code, the rest skipped unread), section 3 (model codes, the
// first 255 kept, every one checked), section 4 (names); nothing after it.
//
// Loader, section by section; a bad line refuses the file except where
// noted:
//   1-4      skipped unread up to the marker of section 5
//   5        every line a hexadecimal number, nothing kept
//   6-8      the number settings; 9 the caption; 10, 11 model texts
//   12       nine-column device lines whatever the version; a malformed
//            line is skipped
//   13       the block of the exact model code, lines as in 12
//   14       default devices up to the end of the file, later sections and
//            their markers included; 16 slots, further lines ignored
#include "wordbank/plcform/plc_file.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/display_model.h"
#include "plcinfo/plcfile/plc_file_header.h"
#include "plcinfo/plcfile/plc_file_syntax.h"
#include "plcinfo/plcfile/plc_info_load.h"

namespace wordbank {

namespace {

constexpr int HIGHEST_VERSION = 0x203;
// The header ends with the names section, a few hundred bytes into the
// file: one page of it is read, the rest only for a longer header.
constexpr size_t HEADER_READ_BYTES = 4096;

class CHeaderReader {
public:
    CHeaderReader(CPlcFileStream& file, int& error) : m_file(file), m_error(error), m_sections(file, error) {}

    CString Read(BYTE& plcTypeCode, BYTE* modelCodes, BYTE& modelCount, int uiLanguage)
    {
        int version = 0;
        CString name;
        if (!ReadPlcFileTitle(m_sections, m_error) ||
            !ReadPlcFileVersion(m_sections, HIGHEST_VERSION, version, m_error) || !ReadTypeCode(plcTypeCode) ||
            !ReadModelCodes(modelCodes, modelCount) || !ReadPlcNamesSection(m_file, uiLanguage, name, m_error))
            return CString();
        return name;
    }

private:
    bool ReadTypeCode(BYTE& plcTypeCode)
    {
        CString line;
        bool endedByMarker;
        for (bool first = true; m_sections.NextLine(line, endedByMarker); first = false) {
            if (!first)
                continue;
            int code;
            if (!ParsePlcHex(line, code))
                return m_sections.Malformed();
            plcTypeCode = static_cast<BYTE>(code);
        }
        return endedByMarker;
    }

    bool ReadModelCodes(BYTE* modelCodes, BYTE& modelCount)
    {
        std::vector<BYTE> codes;
        if (!m_sections.ReadHexCodes(codes, true))
            return false;
        const size_t kept = codes.size() < MAX_MODEL_CODES ? codes.size() : MAX_MODEL_CODES;
        for (size_t i = 0; i < kept; ++i)
            modelCodes[i] = codes[i];
        modelCount = static_cast<BYTE>(kept);
        return true;
    }

    CPlcFileStream& m_file;
    int& m_error;
    CPlcSectionReader m_sections;
};

class CDeviceTableLoader {
public:
    CDeviceTableLoader(CPlcInfo& info, BYTE displayModel, CPlcFileStream& file)
        : m_info(info), m_model(displayModel), m_sections(file, info.lastError)
    {
    }

    bool Load()
    {
        if (!m_sections.FindMarker(5) || !CheckSection5())
            return false;
        if (!ReadPlcSettingSections(m_sections, m_model, m_info))
            return false;
        return ReadDeviceTable() && ReadModelBlock() && ReadDefaultDevices();
    }

private:
    // Only checked: a line that is no number fails the load without a
    // reason of its own.
    bool CheckSection5()
    {
        CString line;
        bool endedByMarker;
        while (m_sections.NextLine(line, endedByMarker)) {
            int value;
            if (!ParsePlcHex(line, value))
                return false;
        }
        return endedByMarker;
    }

    // Nine columns whatever the version; the editor's object has no unit
    // number, so addresses read as unit 0's.
    bool ParseDeviceLine(std::string_view line, DeviceKindEntry& kind)
    {
        return ReadPlcDeviceKind(line, false, 0, kind, &m_addresses);
    }

    bool ReadDeviceTable()
    {
        std::string_view line;
        bool endedByMarker;
        // One allocation for the table, as the shared loader makes.
        m_info.deviceKinds.reserve(m_info.deviceKinds.size() + m_sections.BytesLeft() / SHORTEST_DEVICE_LINE +
                                   MODEL_BLOCK_ROOM);
        while (m_sections.NextBytes(line, endedByMarker)) {
            // Read in place: most lines are kept.
            if (!ParseDeviceLine(line, m_info.deviceKinds.emplace_back()))
                m_info.deviceKinds.pop_back();
        }
        return endedByMarker;
    }

    bool ReadModelBlock()
    {
        return m_sections.ReadModelBlock(
            [this](std::string_view line) {
                int code;
                return ParsePlcHex(line, code) && static_cast<BYTE>(code) == m_model;
            },
            [this](std::string_view line) {
                DeviceKindEntry kind;
                if (ParseDeviceLine(line, kind))
                    m_info.deviceKinds.push_back(std::move(kind));
            });
    }

    // Markers mean nothing here: every line to the end of the file is a
    // default-device line (a marker, having no comma, gives code 0).
    bool ReadDefaultDevices()
    {
        DefaultDevices& defaults = m_info.defaultDevices;
        for (int slot = 0;; ++slot) {
            const CString line = m_sections.Line();
            if (line.empty())
                return true;
            // The table has 16 slots; further lines have no place and are
            // ignored rather than written past it.
            if (slot >= DefaultDevices::SLOTS)
                continue;
            BYTE code;
            if (!ParsePlcLineCode(line, code))
                return m_sections.Malformed();
            DWORD address = 0;
            BYTE bit;
            m_info.ParseAddress(PlcQuotedText(line), code, address, bit);
            defaults.codes[slot] = code;
            defaults.addresses[slot] = static_cast<int>(address);
        }
    }

    CPlcInfo& m_info;
    BYTE m_model;
    CPlcSectionReader m_sections;
    DeviceLineMemo m_addresses;
};

// The object empties before the file is read.
void BeginLoad(CPlcInfo& info, BYTE plcTypeCode, const wchar_t* displayName)
{
    info.deviceKinds.clear();
    info.modelTextsA = ModelTextTable();
    info.modelTextsB = ModelTextTable();
    info.plcType = plcTypeCode;
    info.plcName = displayName;
}

}  // namespace

CString ReadPlcFileHeader(CPlcFileStream& file, BYTE* plcTypeCode, BYTE* modelCodes, BYTE* modelCount,
                          int uiLanguage, int* error)
{
    int scratchError = 0;
    int& err = error ? *error : scratchError;
    if (!plcTypeCode || !modelCodes || !modelCount) {
        err = -7;
        return CString();
    }
    CHeaderReader reader(file, err);
    return reader.Read(*plcTypeCode, modelCodes, *modelCount, uiLanguage);
}

CString ReadPlcFileHeader(const wchar_t* path, BYTE* plcTypeCode, BYTE* modelCodes, BYTE* modelCount,
                          int uiLanguage, int* error)
{
    CPlcFileStream file;
    if (!OpenPlcFileForHeader(path, plcTypeCode && modelCodes && modelCount, HEADER_READ_BYTES, file, error))
        return CString();
    return ReadPlcFileHeader(file, plcTypeCode, modelCodes, modelCount, uiLanguage, error);
}

int LoadDeviceTableFrom(CPlcInfo& info, BYTE plcTypeCode, BYTE displayModel, CPlcFileStream& file,
                        const wchar_t* displayName)
{
    if (!displayName || !*displayName) {
        info.lastError = -4;
        return 0;
    }
    BeginLoad(info, plcTypeCode, displayName);
    return CDeviceTableLoader(info, displayModel, file).Load() ? 1 : 0;
}

int CPlcInfo::LoadDeviceTable(BYTE plcTypeCode, BYTE displayModel, const wchar_t* path, const wchar_t* displayName)
{
    if (!path || !*path) {
        lastError = -3;
        return 0;
    }
    if (!displayName || !*displayName) {
        lastError = -4;
        return 0;
    }
    BeginLoad(*this, plcTypeCode, displayName);
    CPlcFileStream file;
    if (!file.Open(path)) {
        lastError = -2;
        return 0;
    }
    return CDeviceTableLoader(*this, displayModel, file).Load() ? 1 : 0;
}

}  // namespace wordbank
