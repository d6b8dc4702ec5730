// The reader of the display's system file. The file is read into memory and
// parsed front to back through a bounded cursor; there is no index and no
// checksum. Blocks, in file order:
//
//   header            ordinary form, or extended for the families with the
//                     extended command set (UTF-16 name)
//   unit and targets  only when the header's PLC type byte is 255
//   system block      long layout for long-record models, else short
//   auxiliary block   only from version 0x305 on, for series-1 and
//   sampling block    long-record models
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "plcinfo/devices/device_address_bytes.h"
#include "plcinfo/sysfile/device_record.h"
#include "plcinfo/sysfile/plc_file_lookup.h"
#include "plcinfo/devices/plc_info.h"
#include "plcinfo/sysfile/system_data.h"
#include "platform/file_io.h"
#include "plcinfo/sysfile/system_name.h"
#include "core/display_model.h"

namespace {

constexpr WORD FIRST_VERSION_WITH_BLOCKS = 0x305;
constexpr WORD FIRST_VERSION_WITH_SECOND_OPTION = 0x309;
constexpr BYTE UNIT_BLOCK_FOLLOWS = 255;

// Target names: at most 129 bytes of text are converted.
constexpr NamePartLimits TARGET_NAME_LIMITS = {129, 129};
// The file name: at most 129 bytes, 64 characters after conversion.
constexpr NamePartLimits FILE_NAME_LIMITS = {129, MAX_NAME_CHARS};
// Auxiliary and sampling names: at most 64 bytes.
constexpr NamePartLimits SETTING_NAME_LIMITS = {MAX_NAME_CHARS, MAX_NAME_CHARS};

bool HasSettingBlocks(WORD version, BYTE model)
{
    return version >= FIRST_VERSION_WITH_BLOCKS && (IsSeries1Model(model) || UsesLongDeviceRecords(model));
}

// An address stored as the big-endian word number of a display device.
int ReadEncodedAddress(CByteCursor& file, BYTE code, int n, const CPlcInfo& unit0)
{
    BYTE bytes[4];
    int address = 0;
    if (file.Bytes(bytes, static_cast<size_t>(n)))
        DecodeDeviceAddressBytes(bytes, code, &address, n, &unit0);
    return address;
}

// One device record without the bit part; false on any failure.
bool ReadDevice(CByteCursor& file, CPlcInfo& unit0, BYTE model, CDevice& device)
{
    return ReadDeviceRecordFromCursor(unit0, file, device, model, 0) >= 0;
}

// The value table: M, then M / 5 entries of a 16-bit key and a 24-bit
// value. A length that is no multiple of 5 leaves its odd bytes to the next
// field. The table is most of a large file: each whole entry is taken with
// one check, and only an entry cut short by the end of the file is read
// field by field, failing the cursor. Whether the keys come in order is
// seen on the way, so the table need not look again.
int ReadValueTable(CByteCursor& file, CValueTable& table)
{
    constexpr size_t ENTRY_BYTES = 5;
    const int entries = file.U16BE() / 5;
    std::vector<CValueTable::Entry> read;
    read.reserve(static_cast<size_t>(entries));
    const size_t whole = std::min(static_cast<size_t>(entries), file.Remaining() / ENTRY_BYTES);
    bool ascending = true;
    if (const BYTE* p = file.Block(whole * ENTRY_BYTES)) {
        int previous = -1;
        for (const BYTE* const end = p + whole * ENTRY_BYTES; p < end; p += ENTRY_BYTES) {
            const WORD key = LoadU16BE(p);
            ascending &= key > previous;
            previous = key;
            read.emplace_back(key, LoadU24BE(p + 2));
        }
    }
    if (read.size() < static_cast<size_t>(entries) && file.Ok()) {
        const WORD key = file.U16BE();
        const DWORD value = file.U24BE();
        read.emplace_back(key, value);
        ascending = false;
    }
    table.Assign(std::move(read), ascending);
    return entries;
}

void SetBit(WORD& flags, WORD bit, bool on)
{
    flags = on ? static_cast<WORD>(flags | bit) : static_cast<WORD>(flags & ~bit);
}

DWORD BlockLength(CByteCursor& file, BYTE model)
{
    return UsesLongDeviceRecords(model) ? file.U32BE() : file.U16BE();
}

// Tells the user which PLC information file a unit could not load, with
// the loader's code, or that no file of the unit's PLC type is listed: the
// display's system file itself is not at fault then.
void ShowPlcFileFailure(BYTE plcType, BYTE modelCode, int loadError)
{
    IPlcFileLookup& app = PlcFileLookup();
    const CString path = app.FindPlcFilePath(plcType, modelCode);
    CString format;
    CString text;
    if (path.IsEmpty()) {
        format.LoadString(IDS_NO_PLC_FILE);
        text.Format(format, static_cast<int>(plcType));
    } else {
        const size_t slash = path.find_last_of(L"\\/");
        format.LoadString(IDS_PLC_FILE_UNREADABLE);
        text.Format(format, path.substr(slash == CString::npos ? 0 : slash + 1).c_str(), loadError);
    }
    app.ShowMessage(text);
}

} // namespace

int CDisplaySystemData::ReadSystemFile(const CString& path, CPlcInfo* unit0)
{
    modelCode = PlcFileLookup().ModelFamily();
    std::string bytes;
    if (!ReadWholeFile(path, bytes, FileSharing::ReadOnly))
        return -1;
    return ReadSystemBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), unit0);
}

int CDisplaySystemData::ReadSystemBytes(const BYTE* bytes, size_t size, CPlcInfo* unit0)
{
    // Memory that runs out while the record is filled fails the read like a
    // bad file; only the unit-0 PLC information has a code of its own.
    try {
        return ReadSystemImage(bytes, size, unit0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int CDisplaySystemData::ReadSystemImage(const BYTE* bytes, size_t size, CPlcInfo* unit0)
{
    IPlcFileLookup& app = PlcFileLookup();
    const BYTE family = app.ModelFamily();
    modelCode = family;
    CByteCursor cursor(bytes, size);

    const bool extended = UsesExtendedCommandSet(family) != 0;
    cursor.Skip(extended ? 16 : 6);
    version = cursor.U16BE();
    if (!cursor.Ok())
        return -1;
    if (version > NEWEST_VERSION)
        return -2;

    BYTE charset = nameCharset;
    const size_t nameStart = cursor.Position();
    const bool nameRead = extended ? ReadUtf16NamePart(cursor, version, charset, name)
                                   : ReadAnsiNamePart(cursor, version, FILE_NAME_LIMITS, charset, name);
    if (!nameRead)
        return -1;
    const bool emptyName = bytes[nameStart] == 0;
    nameCharset = emptyName ? app.TextCharset() : charset;

    plcTypes[0] = cursor.U8();
    modelCode = cursor.U8();
    if (!cursor.Ok())
        return -1;

    if (plcTypes[0] == UNIT_BLOCK_FOLLOWS) {
        targetTable.clear();
        targetTable.resize(TARGET_SLOTS);
        if (ReadTargets(cursor) != 0)
            return -1;
        if (unit0)
            unit0->SetTargets(&targetTable);
        for (int k = 0; k < 4; ++k)
            if (unitTable[k].plcType != 0)
                plcTypes[k] = unitTable[k].plcType;
    } else {
        if (plcTypes[0] == 2)
            plcTypes[0] = 1;
        for (int k = 0; k < 4; ++k)
            unitTable[k] = {plcTypes[k], static_cast<BYTE>(k)};
    }

    BYTE listed = 0;
    if (app.FindPlcTypeByOptionByte(plcTypes[0], listed))
        plcTypes[0] = listed;
    for (BYTE& type : plcTypes)
        type = app.ResolvePlcTypeAlias(type);

    std::unique_ptr<CPlcInfo> owned;
    if (!unit0 || unit0->plcType != plcTypes[0]) {
        if (!unit0) {
            owned.reset(new (std::nothrow) CPlcInfo);
            if (!owned)
                return -3;
            unit0 = owned.get();
        }
        if (!unit0->LoadDeviceTable(plcTypes[0], modelCode, app.FindPlcFilePath(plcTypes[0], modelCode),
                                    app.FindPlcFileName(plcTypes[0], modelCode))) {
            ShowPlcFileFailure(plcTypes[0], modelCode, unit0->lastError);
            return SYSTEM_FILE_FAILURE_SHOWN;
        }
    }
    int result = LoadUnits(*unit0);
    if (result != 0)
        return result;

    ApplyDefaultDevices(*unit0);

    bool complete = true;
    if (UsesLongDeviceRecords(modelCode))
        result = ReadSystemBlockLong(cursor, *unit0);
    else
        result = ReadSystemBlockShort(cursor, *unit0, complete);
    // After an unknown device code the short block stops where the cursor
    // stands inside it: what follows would be read out of step, so the read
    // ends there, the settings blocks as they are, and the message shown
    // is its only one.
    if (result == 0 && !complete)
        return SYSTEM_FILE_FAILURE_SHOWN;
    if (result == 0 && HasSettingBlocks(version, modelCode)) {
        result = ReadAuxSettings(cursor, *unit0);
        if (result == 0)
            result = ReadSamplingSettings(cursor, *unit0);
    }
    return result;
}

int CDisplaySystemData::LoadUnits(CPlcInfo& unit0)
{
    IPlcFileLookup& app = PlcFileLookup();
    // A reused object gets the units of this file, not those of the last one.
    unit0.units.clear();
    for (int k = 1; k < 4; ++k) {
        std::unique_ptr<CPlcInfo> unit(new (std::nothrow) CPlcInfo);
        if (!unit)
            return -1;
        // Number and targets first: the table's loader applies the station
        // rules of a further unit, and its device texts name the targets.
        unit->unitNumber = static_cast<BYTE>(k);
        unit->multiUnit = 1;
        unit->targets = unit0.targets;
        if (!unit->LoadDeviceTable(plcTypes[k], modelCode, app.FindPlcFilePath(plcTypes[k], modelCode),
                                   app.FindPlcFileName(plcTypes[k], modelCode))) {
            ShowPlcFileFailure(plcTypes[k], modelCode, unit->lastError);
            return SYSTEM_FILE_FAILURE_SHOWN;
        }
        unit0.units.push_back(std::move(unit));
    }
    return 0;
}

void CDisplaySystemData::ApplyDefaultDevices(CPlcInfo& unit0)
{
    for (SystemDeviceEntry& entry : table1)
        SetToDefaultSlot(entry.device, unit0, 3);
    for (SystemDeviceEntry& entry : table2)
        SetToDefaultSlot(entry.device, unit0, 3);
    SetToDefaultSlot(optionDevice, unit0, 1);
    SetToDefaultSlot(secondOptionDevice, unit0, 1);
    SetToDefaultSlot(auxDevice, unit0, 6);
    SetToDefaultSlot(extraDevice, unit0, 6);
    SetToDefaultSlot(samplingDevice, unit0, 6);
    for (AuxSetting& aux : auxSettings) {
        SetToDefaultSlot(aux.firstDevice, unit0, 6);
        SetToDefaultSlot(aux.secondDevice, unit0, 9);
    }
}

int CDisplaySystemData::ReadTargets(CByteCursor& file)
{
    for (UnitEntry& unit : unitTable) {
        unit.plcType = file.U8();
        file.Skip(1);
    }
    const WORD count = file.U16BE();
    if (!file.Ok())
        return -1;
    if (static_cast<int>(targetTable.size()) < TARGET_SLOTS)
        targetTable.resize(TARGET_SLOTS);
    for (WORD i = 0; i < count; ++i) {
        auto target = std::make_unique<CPlcTargetInfo>();
        target->number = file.U16BE();
        BYTE prefix = 0;
        // The byte before the text is no charset here: the text is always in
        // the system's ANSI code page.
        const BYTE length = file.U8();
        if (length > 0) {
            prefix = file.U8();
            std::vector<BYTE> text(length - 1u);
            file.Bytes(text.data(), text.size());
            const size_t used = text.size() < TARGET_NAME_LIMITS.maxBytes ? text.size() : TARGET_NAME_LIMITS.maxBytes;
            target->name = DecodeNameText(SystemAnsiCodePage(), text.data(), used);
        }
        target->namePrefix = prefix;
        target->nameLength = static_cast<BYTE>(target->name.size());
        target->unit = file.U8();
        file.Skip(1);
        target->value16 = file.U16BE();
        target->valueByte = file.U8();
        target->connectionType = file.U8();
        target->ipAddress = file.U32BE();
        target->port = file.U16BE();
        if (!file.Ok() || target->number >= TARGET_SLOTS)
            return -1;
        targetTable[target->number] = std::move(target);
    }
    return 0;
}

int CDisplaySystemData::ReadSystemBlockLong(CByteCursor& file, CPlcInfo& unit0)
{
    const BYTE model = modelCode;
    file.Skip(4);
    if (!ReadDevice(file, unit0, model, systemDevice1) || !ReadDevice(file, unit0, model, systemDevice2))
        return -1;
    params[2] = file.U8();
    params[3] = file.U8();
    params[0] = file.U8();
    params[1] = file.U8();
    file.Skip(1);
    params[4] = file.U8();
    params[5] = file.U8();
    params[7] = file.U8();
    file.Skip(3);
    params2[3] = file.U8();
    params2[4] = file.U8();
    file.Skip(1);
    const BYTE high = file.U8();
    const BYTE low = file.U8();
    params2[5] = static_cast<BYTE>(((high & 0x0F) << 4) | (low & 0x0F));
    file.Skip(1);
    params2[6] = file.U8();
    if (IsModel39Or3A(model) || IsModel49(model))
        file.Skip(31);
    sysWord1 = file.U16BE();
    sysByte7 = file.U8();
    SetBit(systemFlags, FLAG_VALUE_TABLE, ReadValueTable(file, valueTable) > 0);

    const BYTE option = file.U8();
    if (!file.Ok())
        return -1;
    SetBit(systemFlags, FLAG_OPTION1, (option & 0x01) != 0);
    sysByte1 = (option & 0x02) ? 1 : 0;
    SetBit(systemFlags, FLAG_OPTION4, (option & 0x04) != 0);
    if (HasSpecialPlcType())
        sysByte8 = (option & 0x10) ? 1 : 0;
    secondOptionEnabled = version >= FIRST_VERSION_WITH_SECOND_OPTION && (option & 0x08) ? 1 : 0;
    if (secondOptionEnabled && !ReadDevice(file, unit0, model, secondOptionDevice))
        return -1;

    params[6] = file.U8();
    if (UsesExtendedCommandSet(model))
        file.Skip(1);

    const BYTE m1 = file.U8();
    table1Mode = m1 == 2 ? 2 : m1 == 0 ? 1 : 0;
    if (m1 == 0 || m1 == 2)
        for (SystemDeviceEntry& entry : table1) {
            if (!ReadDevice(file, unit0, model, entry.device))
                return -1;
            entry.attribute = file.U8();
        }
    table2Mode = file.U8();
    if (table2Mode == 1 || table2Mode == 2)
        for (SystemDeviceEntry& entry : table2) {
            if (!ReadDevice(file, unit0, model, entry.device))
                return -1;
            entry.attribute = file.U8();
        }

    addressFlags = file.U8();
    if (addressFlags & 0x0F)
        address3 = ReadEncodedAddress(file, 0xA6, 3, unit0);
    if (addressFlags & 0xF0)
        address2 = ReadEncodedAddress(file, 0xA2, 2, unit0);

    optionDeviceMode = file.U8();
    if (file.Ok() && optionDeviceMode == 1) {
        if (!ReadDevice(file, unit0, model, optionDevice))
            return -1;
        optionDeviceAttr = file.U8();
    }
    auxDeviceFlag = file.U8();
    if (file.Ok() && auxDeviceFlag != 0 && !ReadDevice(file, unit0, model, auxDevice))
        return -1;
    return file.Ok() ? 0 : -1;
}

namespace {

enum class TableRead { Done, UnknownCode, Failed };

// Six entries of a short-layout table, each device taking the station byte
// that leads the table.
TableRead ReadShortTable(CByteCursor& file, CPlcInfo& unit0, BYTE model, SystemDeviceEntry (&table)[6])
{
    const BYTE station = file.U8();
    for (SystemDeviceEntry& entry : table) {
        const int r = ReadDeviceRecordFromCursor(unit0, file, entry.device, model, 0);
        if (r == RECORD_UNKNOWN_CODE)
            return TableRead::UnknownCode;
        if (r < 0)
            return TableRead::Failed;
        entry.device.station = station;
        entry.attribute = file.U8();
    }
    return file.Ok() ? TableRead::Done : TableRead::Failed;
}

void SetAbsentTable(SystemDeviceEntry (&table)[6], CPlcInfo& unit0)
{
    for (SystemDeviceEntry& entry : table) {
        entry.device.station = 1;
        SetToDefaultSlot(entry.device, unit0, 3);
    }
}

} // namespace

int CDisplaySystemData::ReadSystemBlockShort(CByteCursor& file, CPlcInfo& unit0, bool& complete)
{
    const BYTE model = modelCode;
    complete = true;
    // An unknown code in a table or a system device is reported, and the
    // block ends where it stands.
    auto stopAtUnknownCode = [&]() {
        PlcFileLookup().ShowMessageId(IDS_UNKNOWN_DEVICE_CODE);
        complete = false;
        return 0;
    };

    sysByte8 = 1;
    systemFlags = file.U16BE();
    if (model < 0x10 && !IsModel01(model) && !IsModel02Or0A(model))
        systemFlags &= static_cast<WORD>(~0x0040);
    systemFlags |= 0x1000;
    sysByte1 = file.U8();
    sysByte2 = file.U8();
    sysByte3 = file.U8();
    addressFlags = file.U8();
    address3 = ReadEncodedAddress(file, 0xF4, 3, unit0);
    address2 = ReadEncodedAddress(file, 0xF2, 2, unit0);
    auxDeviceFlag = file.U8();
    file.Skip(1);
    if (!file.Ok())
        return -1;
    if (auxDeviceFlag != 0) {
        if (!ReadDevice(file, unit0, model, auxDevice))
            return -1;
    } else {
        file.Skip(4);
    }
    sysByte4 = file.U8();
    sysWord1 = file.U16BE();
    byteList.assign(file.U8(), 0);
    file.Bytes(byteList.data(), byteList.size());
    sysWord2 = file.U16BE();
    sysByte5 = file.U8();
    sysByte6 = file.U8();
    sysByte7 = file.U8();
    file.Skip(3);
    for (int i = 0; i < 7; ++i)
        params[i] = file.U8();
    if (unit0.stationSetting.mode == 0 && (plcTypes[0] == 0x01 || HasSpecialPlcType()))
        params[3] = 0xEE;
    params[7] = file.U8();

    const BYTE m1 = file.U8();
    if (!file.Ok())
        return -1;
    table1Mode = m1 == 0 ? 1 : 0;
    if (m1 == 0) {
        TableRead r = ReadShortTable(file, unit0, model, table1);
        if (r == TableRead::UnknownCode)
            return stopAtUnknownCode();
        if (r == TableRead::Failed)
            return -1;
    } else {
        SetAbsentTable(table1, unit0);
    }
    if (HasSpecialPlcType())
        table1Mode = 0;
    table2Mode = file.U8();
    if (HasSpecialPlcType())
        table2Mode = 0;
    if (!file.Ok())
        return -1;
    if (table2Mode == 1) {
        TableRead r = ReadShortTable(file, unit0, model, table2);
        if (r == TableRead::UnknownCode)
            return stopAtUnknownCode();
        if (r == TableRead::Failed)
            return -1;
    } else {
        SetAbsentTable(table2, unit0);
    }

    params2[0] = file.U8();
    params2[1] = file.U8();
    params2[2] = file.U8();
    file.Skip(1);
    for (int i = 3; i < 7; ++i)
        params2[i] = file.U8();
    params2[4] = static_cast<BYTE>((params2[4] & ~0x40) | 0x80);
    if (unit0.numberSetting1.mode == 0)
        params2[6] = 0;
    file.Skip(1);
    if (!file.Ok())
        return -1;

    for (CDevice* device : {&systemDevice1, &systemDevice2}) {
        const int r = ReadDeviceRecordFromCursor(unit0, file, *device, model, 0);
        if (r == RECORD_UNKNOWN_CODE)
            return stopAtUnknownCode();
        if (r < 0)
            return -1;
    }
    CDevice probe = systemDevice2;
    if (unit0.IsBitDevice(probe)) {
        systemDevice2.deviceCode |= 0x80;
        systemDevice2.address = static_cast<int>(static_cast<DWORD>(systemDevice2.address) >> 4);
    }
    systemFlags &= static_cast<WORD>(~0x2000);

    if (systemFlags & FLAG_VALUE_TABLE) {
        file.Skip(1);
        ReadValueTable(file, valueTable);
    }
    const BYTE skipMarker = file.U8();
    if (skipMarker != 0)
        file.Skip(file.U16BE());
    if (!file.Ok())
        return -1;

    if (IsSeries0Or1Model(model)) {
        // Older displays end their file before this part.
        if (file.AtEnd())
            return 0;
        file.Skip(1);
        optionDeviceMode = file.U8();
        if (file.Ok() && optionDeviceMode == 1) {
            if (!ReadDevice(file, unit0, model, optionDevice))
                return -1;
            optionDeviceAttr = file.U8();
        }
    }
    return file.Ok() ? 0 : -1;
}

int CDisplaySystemData::ReadAuxSettings(CByteCursor& file, CPlcInfo& unit0)
{
    const BYTE model = modelCode;
    const DWORD length = BlockLength(file, model);
    if (!file.Ok())
        return -1;
    if (length == 0) {
        auxSettings[0].enabled = 0;
        auxSettings[1].enabled = 0;
        extraDeviceFlag = 0;
        return 0;
    }
    const BYTE flags = file.U8();
    if (!file.Ok())
        return -1;
    auxSettings[0].enabled = flags & 0x01;
    auxSettings[1].enabled = (flags >> 1) & 0x01;
    extraDeviceFlag = (flags & 0x80) ? 1 : 0;
    if (extraDeviceFlag && !ReadDevice(file, unit0, model, extraDevice))
        return -1;

    const bool stations = !UsesLongDeviceRecords(model);
    for (AuxSetting& aux : auxSettings) {
        if (!aux.enabled)
            continue;
        if (!ReadAnsiNamePart(file, version, SETTING_NAME_LIMITS, aux.nameCharset, aux.name))
            return -1;
        if (stations)
            aux.firstDevice.station = file.U8();
        if (!ReadDevice(file, unit0, model, aux.firstDevice))
            return -1;
        aux.firstWord = file.U16BE();
        aux.firstByte = file.U8();
        const BYTE second = file.U8();
        aux.secondFlag = second >> 7;
        aux.secondByte = second & 0x7F;
        if (!ReadDevice(file, unit0, model, aux.secondDevice))
            return -1;
        aux.secondWord = file.U16BE();
    }
    return file.Ok() ? 0 : -1;
}

int CDisplaySystemData::ReadSamplingSettings(CByteCursor& file, CPlcInfo& unit0)
{
    const BYTE model = modelCode;
    samplingSettings.clear();
    const DWORD length = BlockLength(file, model);
    if (!file.Ok())
        return -1;
    if (length == 0) {
        samplingDeviceFlag = 0;
        return 0;
    }
    const BYTE enable = file.U8();
    if (!file.Ok()) {
        samplingDeviceFlag = 0;
        return -1;
    }
    samplingDeviceFlag = (enable & 0x80) ? 1 : 0;
    if (samplingDeviceFlag && !ReadDevice(file, unit0, model, samplingDevice))
        return -1;

    const bool longRecords = UsesLongDeviceRecords(model) != 0;
    for (int i = 0; i < SAMPLING_SLOTS; ++i) {
        if (!(enable & (1 << i)))
            continue;
        auto setting = std::make_unique<CSamplingSetting>(&unit0);
        CSamplingSetting& s = *setting;
        if (!ReadAnsiNamePart(file, version, SETTING_NAME_LIMITS, s.nameCharset, s.name))
            return -1;
        // Each device is read into a fresh device and assigned.
        auto readFresh = [&](CDevice& into) {
            CDevice scratch;
            if (!ReadDevice(file, unit0, model, scratch))
                return false;
            into = scratch;
            return true;
        };
        if (longRecords) {
            file.Skip(1);
            s.channelCount = file.U8();
            if (!readFresh(s.channelDevice))
                return -1;
            s.dataType = file.U8();
        } else {
            s.stationByte = file.U8();
            if (!readFresh(s.channelDevice))
                return -1;
            s.dataType = file.U8();
            s.channelCount = file.U8();
        }
        s.flags = file.U8();
        if (!file.Ok())
            return -1;
        if (s.flags & CSamplingSetting::TRIGGER_BY_DEVICE) {
            if (!readFresh(s.triggerDevice))
                return -1;
        } else {
            s.triggerWord = file.U16BE();
        }
        if (!readFresh(s.bufferDevice))
            return -1;
        s.bufferLength = file.U16BE();
        if (!file.Ok())
            return -1;
        samplingSettings[static_cast<WORD>(i)] = std::move(setting);
    }
    return 0;
}
