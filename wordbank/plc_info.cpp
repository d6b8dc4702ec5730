// The editor's PLC information: copying, the kind list and the per-kind
// queries.
#include "wordbank/plc_info.h"

#include <algorithm>
#include <iterator>

namespace wordbank {

namespace {

// Data types 0 and 1 are bits, 2 and 3 words. Any other value, such as 4 or the 255 given for an
// unknown code, is neither.
bool IsBitType(BYTE dataType) { return dataType == 0 || dataType == 1; }
bool IsWordType(BYTE dataType) { return dataType == 2 || dataType == 3; }

// Codes and texts are parallel lists. The search stops at the end of the shorter one, the first
// match wins, and an unknown code gives an empty string.
CString FindModelText(const ModelTextTable& table, int modelCode)
{
    for (size_t i = 0; i < table.codes.size() && i < table.texts.size(); ++i)
        if (table.codes[i] == modelCode)
            return table.texts[i];
    return CString();
}

}  // namespace

// Members are copied one by one, so a new member has to be added here as well. Of the two number
// settings and the station setting only the mode is taken over; anything else in them keeps this
// object's value.
CPlcInfo& CPlcInfo::operator=(const CPlcInfo& other)
{
    if (this == &other)
        return *this;
    deviceKinds = other.deviceKinds;
    plcType = other.plcType;
    plcName = other.plcName;
    numberSetting1.mode = other.numberSetting1.mode;
    numberSetting2.mode = other.numberSetting2.mode;
    stationSetting.mode = other.stationSetting.mode;
    unitCaption = other.unitCaption;
    modelTextsA = other.modelTextsA;
    modelTextsB = other.modelTextsB;
    defaultDevices = other.defaultDevices;
    return *this;
}

// Base of most queries below. With duplicate codes the first entry wins. The pointer leads into
// deviceKinds and must not be kept across a change to that list.
const DeviceKindEntry* CPlcInfo::FindKind(BYTE code) const
{
    for (const DeviceKindEntry& kind : deviceKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

int CPlcInfo::HasDeviceKind(BYTE code) const
{
    return FindKind(code) ? 1 : 0;
}

BYTE CPlcInfo::GetDeviceCodeAt(int index) const
{
    // 255 stands for no device here and in the other lookups that return a code.
    if (index < 0 || static_cast<size_t>(index) >= deviceKinds.size())
        return 255;
    return deviceKinds[static_cast<size_t>(index)].code;
}

// Positions count from 1, and an unknown code gets the place after the last: with three kinds the
// first gives 1 and a missing one gives 4.
int CPlcInfo::GetKindPosition(BYTE code) const
{
    for (size_t i = 0; i < deviceKinds.size(); ++i)
        if (deviceKinds[i].code == code)
            return static_cast<int>(i) + 1;
    return static_cast<int>(deviceKinds.size()) + 1;
}

CString CPlcInfo::GetDeviceName(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->name : CString();
}

// With skipHidden at 0 the hidden kinds are counted too.
int CPlcInfo::CountBitDeviceKinds(int skipHidden) const
{
    return static_cast<int>(std::count_if(deviceKinds.begin(), deviceKinds.end(), [&](const DeviceKindEntry& kind) {
        return IsBitType(kind.dataType) && !(skipHidden && (kind.flags & KIND_HIDDEN));
    }));
}

int CPlcInfo::CountWordDeviceKinds(int skipHidden) const
{
    return static_cast<int>(std::count_if(deviceKinds.begin(), deviceKinds.end(), [&](const DeviceKindEntry& kind) {
        // Type 4 counts here although IsWordType refuses it, so this total can exceed the number
        // of kinds for which IsWordDevice gives 1.
        return kind.dataType >= 2 && kind.dataType <= 4 && !(skipHidden && (kind.flags & KIND_HIDDEN));
    }));
}

BYTE CPlcInfo::GetDataType(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->dataType : 255;
}

// A filter of 0 passes over word kinds and 1 passes over bit kinds; any other value searches them
// all. The first kind left with exactly this name wins.
BYTE CPlcInfo::FindDeviceCodeByName(const CString& name, int filter) const
{
    // Without this test an empty name would match a kind that has no name.
    if (name.IsEmpty())
        return 255;
    for (const DeviceKindEntry& kind : deviceKinds) {
        // A data type outside 0 to 3 passes both filters.
        if (filter == 0 && IsWordType(kind.dataType))
            continue;
        if (filter == 1 && IsBitType(kind.dataType))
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
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->notation : 255;
}

DWORD CPlcInfo::GetMinAddress(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // An unknown code gives the same value as both minimum and maximum, so check that the kind
    // exists before using the pair as a range.
    return kind ? kind->firstAddress : 0xFFFFFFFF;
}

DWORD CPlcInfo::GetMaxAddress(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->lastAddress : 0xFFFFFFFF;
}

BYTE CPlcInfo::GetDigitCount(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // Unknown codes give 0 digits, not the 255 used by the other byte queries.
    return kind ? kind->digits : 0;
}

BYTE CPlcInfo::GetPartnerCode(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->partnerCode : 255;
}

// Depends only on the notation: 5 gives 20, while 7 gives 2. Unknown codes and unlisted notations
// give 1, so the result is never 0.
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
    const DeviceKindEntry* kind = FindKind(code);
    return kind && IsBitType(kind->dataType) ? 1 : 0;
}

int CPlcInfo::IsBitDeviceType1(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && kind->dataType == 1 ? 1 : 0;
}

int CPlcInfo::IsWordDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // Kinds of type 4 give 0 here, though CountWordDeviceKinds counts them.
    return kind && IsWordType(kind->dataType) ? 1 : 0;
}

int CPlcInfo::IsBitAddressableWordDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && kind->dataType == 3 ? 1 : 0;
}

int CPlcInfo::IsWritableDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // The flag marks the exception, so a known kind without it is writable; an unknown code is
    // not.
    return kind && !(kind->flags & KIND_READ_ONLY) ? 1 : 0;
}

int CPlcInfo::IsCommonDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && (kind->flags & KIND_COMMON) ? 1 : 0;
}

int CPlcInfo::IsHiddenDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && (kind->flags & KIND_HIDDEN) ? 1 : 0;
}

int CPlcInfo::IsUsage15Kind(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && (kind->flags & KIND_USAGE_15) ? 1 : 0;
}

int CPlcInfo::IsUsage16Kind(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && (kind->flags & KIND_USAGE_16) ? 1 : 0;
}

int CPlcInfo::IsWordUsage10Allowed(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // Only types 2 and 3 need the flag. Unknown codes, bit kinds and type 4 are allowed without
    // it.
    if (!kind || !IsWordType(kind->dataType))
        return 1;
    return (kind->flags & KIND_USAGE_10) ? 1 : 0;
}

int CPlcInfo::IsDeviceSelectable(BYTE code, int flag) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 1;
    // Only notations 2 and 5 are restricted: they need both a nonzero flag and a word type.
    // Notation 5 with type 2 gives 1 for flag 1 and 0 for flag 0; with type 0 it gives 0 either
    // way. An unknown code counts as selectable.
    if ((kind->notation == 2 || kind->notation == 5) && (flag == 0 || !IsWordType(kind->dataType)))
        return 0;
    return 1;
}

// The notation is decisive when it is one of those listed, whatever the flag. Otherwise a nonzero
// flag makes word kinds hexadecimal: notation 2 with type 3 gives 1 for flag 1 and 0 for flag 0.
int CPlcInfo::UsesHexDigits(BYTE code, int flag) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (kind) {
        switch (kind->notation) {
        case 1: case 3: case 10: case 11: case 12: return 1;
        default: break;
        }
    }
    // An unknown code also ends here and gives 0, since IsWordDevice does not find it either.
    return flag && IsWordDevice(code) ? 1 : 0;
}

}  // namespace wordbank
