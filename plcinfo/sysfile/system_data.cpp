/*
 * Supplies the starting values, copying, comparison and small lookups of the display's system
 * record. Both constructors ask PlcFileLookup() for the text charset, and the record's also for
 * the PLC type of unit 0, so that lookup must work before a record is built. A read then
 * overwrites these defaults, and whatever its blocks leave alone keeps them. Copying and comparing
 * are written out field by field and treat the sampling settings by content, so a copied setting
 * equals its source although it is another object.
 */
#include "plcinfo/sysfile/system_data.h"

#include <new>

#include "plcinfo/sysfile/plc_file_lookup.h"

namespace {

constexpr BYTE DEFAULT_ENTRY_CODE = 132;
constexpr short DEFAULT_ENTRY_STATION = 238;

CDevice MakeDevice(BYTE code, int address)
{
    CDevice device;
    device.deviceCode = code;
    device.address = address;
    device.bit = NO_BIT;
    return device;
}

// Entries differ only in address and attribute. For table2, entry 1 becomes code 132, address 102,
// station 238, attribute 0x11, and entry 0 differs from it only by attribute 1.
void SetTableDefaults(SystemDeviceEntry (&table)[6], const int (&addresses)[6])
{
    static const BYTE attributes[6] = {1, 0x11, 1, 0x11, 1, 0x11};
    for (int i = 0; i < 6; ++i) {
        table[i].device = MakeDevice(DEFAULT_ENTRY_CODE, addresses[i]);
        // The station must follow MakeDevice, whose result replaces the whole device, station
        // included.
        table[i].device.station = DEFAULT_ENTRY_STATION;
        table[i].attribute = attributes[i];
    }
}

template <size_t N>
bool SameEntries(const SystemDeviceEntry (&a)[N], const SystemDeviceEntry (&b)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (a[i].device != b[i].device || a[i].attribute != b[i].attribute)
            return false;
    return true;
}

// Needs nothing but operator== of the element type, so it serves plain bytes and AuxSetting alike.
// Arrays of different lengths do not compile.
template <typename T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

} // namespace

bool IsSpecialPlcType(BYTE plcType)
{
    // Two separate ranges: 0x12 and 0x18 match, 0x13 to 0x17 between them do not.
    return (plcType >= 0x10 && plcType <= 0x12) || (plcType >= 0x18 && plcType <= 0x1A);
}

AuxSetting::AuxSetting()
    : nameCharset(PlcFileLookup().TextCharset()), firstDevice(MakeDevice(130, 0)), secondDevice(MakeDevice(242, 0))
{
    firstDevice.station = 1;
}

bool AuxSetting::operator==(const AuxSetting& other) const
{
    return enabled == other.enabled && name == other.name && nameCharset == other.nameCharset &&
           firstDevice == other.firstDevice && firstWord == other.firstWord && firstByte == other.firstByte &&
           secondDevice == other.secondDevice && secondWord == other.secondWord &&
           secondByte == other.secondByte && secondFlag == other.secondFlag;
}

CDisplaySystemData::CDisplaySystemData()
    : nameCharset(PlcFileLookup().TextCharset()),
      plcTypes{PlcFileLookup().DefaultPlcType(), 255, 255, 255},
      systemDevice1(MakeDevice(0, 0)),
      systemDevice2(MakeDevice(0, 0)),
      optionDevice(MakeDevice(132, 100)),
      secondOptionDevice(MakeDevice(132, 100))
{
    SetTableDefaults(table1, {90056, 90056, 90055, 90055, 90054, 90057});
    SetTableDefaults(table2, {102, 102, 101, 101, 100, 103});
}

// The unique_ptr members rule out a generated copy, so a new field has to be added here by hand,
// and in operator== too if it counts as a setting.
CDisplaySystemData& CDisplaySystemData::operator=(const CDisplaySystemData& other)
{
    // Without this test, self-assignment would clear samplingSettings and then find nothing left
    // to copy.
    if (this == &other)
        return *this;
    version = other.version;
    nameCharset = other.nameCharset;
    name = other.name;
    for (int i = 0; i < 4; ++i)
        plcTypes[i] = other.plcTypes[i];
    modelCode = other.modelCode;
    systemFlags = other.systemFlags;
    sysByte1 = other.sysByte1;
    sysByte2 = other.sysByte2;
    sysByte3 = other.sysByte3;
    addressFlags = other.addressFlags;
    address3 = other.address3;
    address2 = other.address2;
    auxDeviceFlag = other.auxDeviceFlag;
    auxDevice = other.auxDevice;
    sysByte4 = other.sysByte4;
    sysWord1 = other.sysWord1;
    byteList = other.byteList;
    sysWord2 = other.sysWord2;
    sysByte5 = other.sysByte5;
    sysByte6 = other.sysByte6;
    sysByte7 = other.sysByte7;
    sysByte8 = other.sysByte8;
    for (int i = 0; i < 8; ++i)
        params[i] = other.params[i];
    table1Mode = other.table1Mode;
    for (int i = 0; i < 6; ++i)
        table1[i] = other.table1[i];
    table2Mode = other.table2Mode;
    for (int i = 0; i < 6; ++i)
        table2[i] = other.table2[i];
    for (int i = 0; i < 7; ++i)
        params2[i] = other.params2[i];
    systemDevice1 = other.systemDevice1;
    systemDevice2 = other.systemDevice2;
    valueTable = other.valueTable;
    optionDeviceMode = other.optionDeviceMode;
    optionDevice = other.optionDevice;
    optionDeviceAttr = other.optionDeviceAttr;
    secondOptionEnabled = other.secondOptionEnabled;
    secondOptionDevice = other.secondOptionDevice;
    extraDeviceFlag = other.extraDeviceFlag;
    extraDevice = other.extraDevice;
    auxSettings[0] = other.auxSettings[0];
    auxSettings[1] = other.auxSettings[1];

    // A copy that runs out of memory keeps the settings copied so far.
    samplingSettings.clear();
    // Only a memory failure inside this loop is absorbed, and the sampling device fields below are
    // still copied after it. One thrown earlier, as by the byteList copy, reaches the caller.
    try {
        for (const auto& [key, setting] : other.samplingSettings) {
            // The new object is filled before it enters the map, so a failure leaves no
            // half-copied entry. The source's pointers are dereferenced unchecked: the map must
            // never hold null.
            auto copy = std::make_unique<CSamplingSetting>();
            *copy = *setting;
            samplingSettings.emplace(key, std::move(copy));
        }
    } catch (const std::bad_alloc&) {
    }
    samplingDeviceFlag = other.samplingDeviceFlag;
    samplingDevice = other.samplingDevice;
    return *this;
}

bool CDisplaySystemData::operator==(const CDisplaySystemData& other) const
{
    if (nameCharset != other.nameCharset || name != other.name || !SameArray(plcTypes, other.plcTypes) ||
        modelCode != other.modelCode || systemFlags != other.systemFlags || sysByte1 != other.sysByte1 ||
        sysByte2 != other.sysByte2 || sysByte3 != other.sysByte3 || addressFlags != other.addressFlags ||
        address3 != other.address3 || address2 != other.address2 || auxDeviceFlag != other.auxDeviceFlag ||
        auxDevice != other.auxDevice || sysByte4 != other.sysByte4 || sysWord1 != other.sysWord1 ||
        byteList != other.byteList || sysWord2 != other.sysWord2 || sysByte5 != other.sysByte5 ||
        sysByte7 != other.sysByte7 || sysByte8 != other.sysByte8 || !SameArray(params, other.params) ||
        table1Mode != other.table1Mode || !SameEntries(table1, other.table1) || table2Mode != other.table2Mode ||
        !SameEntries(table2, other.table2) || !SameArray(params2, other.params2) ||
        systemDevice1 != other.systemDevice1 || systemDevice2 != other.systemDevice2 ||
        optionDeviceMode != other.optionDeviceMode || optionDevice != other.optionDevice ||
        optionDeviceAttr != other.optionDeviceAttr || secondOptionEnabled != other.secondOptionEnabled ||
        secondOptionDevice != other.secondOptionDevice || extraDeviceFlag != other.extraDeviceFlag ||
        extraDevice != other.extraDevice || !SameArray(auxSettings, other.auxSettings) ||
        samplingDeviceFlag != other.samplingDeviceFlag || samplingDevice != other.samplingDevice)
        return false;

    if (valueTable != other.valueTable)
        return false;

    // Equal sizes let the loop below test only one iterator for its end.
    if (samplingSettings.size() != other.samplingSettings.size())
        return false;
    // Both maps iterate in ascending key order, so entries pair up by position: keys 0, 2 against
    // 0, 3 differ at the second pair. The settings themselves are compared, not their pointers.
    for (auto a = samplingSettings.begin(), b = other.samplingSettings.begin(); a != samplingSettings.end(); ++a, ++b)
        if (a->first != b->first || *a->second != *b->second)
            return false;
    return true;
}

// An index outside 0 to 3 yields 255, the value unused slots also start with.
BYTE CDisplaySystemData::GetUnitPlcType(int unit) const
{
    return unit >= 0 && unit < 4 ? plcTypes[unit] : 255;
}

CString CDisplaySystemData::GetUnitLabel(int) const
{
    return CString();
}

CString CDisplaySystemData::GetUnitSubLabel(int) const
{
    return CString();
}

const CSamplingSetting* CDisplaySystemData::FindSamplingSetting(int key) const
{
    // The cast wraps, so 65536 would find key 0 and -1 would find 65535; the range test in the
    // next line discards such hits. The map keeps ownership, so the returned pointer dies when the
    // settings are cleared, read again or assigned over.
    auto it = samplingSettings.find(static_cast<WORD>(key));
    return it == samplingSettings.end() || key < 0 || key > 0xFFFF ? nullptr : it->second.get();
}

// Unit 0 alone decides. The block readers rely on this after the read has settled plcTypes[0]
// through its option-byte and alias lookups.
bool CDisplaySystemData::HasSpecialPlcType() const
{
    return IsSpecialPlcType(plcTypes[0]);
}
