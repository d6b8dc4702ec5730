// The editor's PLC information: copying, the kind list and the per-kind
// queries.
#include "wordbank/plcform/editor_plc_info.h"

#include "plcinfo/devices/kind_rules.h"

namespace wordbank {

namespace {

// Answers questions about a device kind from its entry in deviceKinds, and copies the PLC
// information from one object to another. Most queries by code fetch the entry through FindKind
// and pass it, or null, to a small rule or a default, so callers need not check first that the
// code exists. The kind queries read the current table, which is empty until a load or an
// assignment fills it. The model texts are separate lists, searched by model code.
CString FindModelText(const ModelTextTable& table, int modelCode)
{
    // The lists are paired by index; stopping at the shorter one keeps texts[i] valid, and the
    // first matching code wins.
    for (size_t i = 0; i < table.codes.size() && i < table.texts.size(); ++i)
        if (table.codes[i] == modelCode)
            return table.texts[i];
    return CString();
}

}  // namespace

CPlcInfo& CPlcInfo::operator=(const CPlcInfo& other)
{
    if (this == &other)
        return *this;
    deviceKinds = other.deviceKinds;
    plcType = other.plcType;
    plcName = other.plcName;
    // Only the mode is taken; assigning the whole setting would overwrite the target's other
    // values.
    numberSetting1.mode = other.numberSetting1.mode;
    numberSetting2.mode = other.numberSetting2.mode;
    stationSetting.mode = other.stationSetting.mode;
    unitCaption = other.unitCaption;
    modelTextsA = other.modelTextsA;
    modelTextsB = other.modelTextsB;
    defaultDevices = other.defaultDevices;
    return *this;
}

const DeviceKindEntry* CPlcInfo::FindKind(BYTE code) const
{
    return FindKindIn(deviceKinds, code);
}

int CPlcInfo::HasDeviceKind(BYTE code) const
{
    return FindKind(code) ? 1 : 0;
}

BYTE CPlcInfo::GetDeviceCodeAt(int index) const
{
    return KindCodeAt(deviceKinds, index);
}

int CPlcInfo::GetKindPosition(BYTE code) const
{
    return KindPositionIn(deviceKinds, code);
}

CString CPlcInfo::GetDeviceName(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->name.Str() : CString();
}

int CPlcInfo::CountBitDeviceKinds(int skipHidden) const
{
    return CountKindsIn(deviceKinds, false, skipHidden, KIND_HIDDEN);
}

int CPlcInfo::CountWordDeviceKinds(int skipHidden) const
{
    return CountKindsIn(deviceKinds, true, skipHidden, KIND_HIDDEN);
}

BYTE CPlcInfo::GetDataType(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::dataType, BYTE(255));
}

// The first match in table order wins. Where a bit kind and a word kind share a name, the filter
// decides: ParseDeviceText tries 0 before 1 for usages 8, 10 and 100.
BYTE CPlcInfo::FindDeviceCodeByName(const CString& name, int filter) const
{
    if (name.IsEmpty())
        return 255;
    for (const DeviceKindEntry& kind : deviceKinds) {
        // A data type outside 0 to 3 passes both filters.
        if (filter == 0 && IsWordDataType(kind.dataType))
            continue;
        if (filter == 1 && IsBitDataType(kind.dataType))
            continue;
        if (kind.name == name)
            return kind.code;
    }
    return 255;
}

CString CPlcInfo::GetModelTextA(int modelCode) const
{
    return FindModelText(modelTextsA, modelCode);
}

CString CPlcInfo::GetModelTextB(int modelCode) const
{
    return FindModelText(modelTextsB, modelCode);
}

BYTE CPlcInfo::GetNotation(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::notation, BYTE(255));
}

DWORD CPlcInfo::GetMinAddress(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::firstAddress, DWORD(0xFFFFFFFF));
}

DWORD CPlcInfo::GetMaxAddress(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::lastAddress, DWORD(0xFFFFFFFF));
}

BYTE CPlcInfo::GetDigitCount(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::digits, BYTE(0));
}

BYTE CPlcInfo::GetPartnerCode(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::partnerCode, BYTE(255));
}

// Not a unit conversion: notation 5 steps by 20 here, while WordToAddress multiplies its word
// number by 16.
int CPlcInfo::GetWordStep(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 1;
    switch (kind->notation) {
    case 5: return 20;
    case 6: case 12: case 13: return 16;
    case 7: case 8: case 9: return 2;
    default: return 1;
    }
}

int CPlcInfo::IsBitDevice(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsBitDataType);
}

int CPlcInfo::IsBitDeviceType1(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsDataType1);
}

// The record encoder and decoder both use this to decide on the bit byte, so a change here changes
// the record layout.
int CPlcInfo::IsWordDevice(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsWordDataType);
}

int CPlcInfo::IsBitAddressableWordDevice(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsDataType3);
}

int CPlcInfo::IsWritableDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // The flag marks the opposite, so an unknown code must be ruled out first or it would count as
    // writable.
    return kind && !(kind->flags & KIND_READ_ONLY) ? 1 : 0;
}

int CPlcInfo::IsCommonDevice(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_COMMON);
}

// Hidden kinds stay in the table and are still found by code and name; ParseDeviceText refuses
// them afterwards for usages other than 100 and 101.
int CPlcInfo::IsHiddenDevice(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_HIDDEN);
}

int CPlcInfo::IsUsage15Kind(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_USAGE_15);
}

int CPlcInfo::IsUsage16Kind(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_USAGE_16);
}

int CPlcInfo::IsWordUsage10Allowed(BYTE code) const
{
    return KindAllowsWordUsage10(FindKind(code), KIND_USAGE_10);
}

int CPlcInfo::IsDeviceSelectable(BYTE code, int flag) const
{
    return KindIsSelectable(FindKind(code), flag);
}

int CPlcInfo::UsesHexDigits(BYTE code, int flag) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (kind) {
        switch (kind->notation) {
        case 1: case 3: case 10: case 11: case 12: return 1;
        default: break;
        }
    }
    // Reached for the remaining notations and for unknown codes; any nonzero flag gives 1 for a
    // word kind.
    return flag && IsWordDevice(code) ? 1 : 0;
}

}  // namespace wordbank
