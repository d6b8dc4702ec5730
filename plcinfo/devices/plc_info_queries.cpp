// Per-kind questions about a device code, each with its fixed answer for a
// code the unit does not know, and their device forms.
#include "plcinfo/devices/plc_info.h"

#include "core/display_model.h"
#include "plcinfo/devices/kind_rules.h"
#include "plcinfo/devices/notation.h"


// Looks only at plcType, code and address and needs no table entry, so BitsPerAddress can also ask
// it about codes FindKind does not know. With plcType 0x20 and code 0x8A, address 199 gives 0 and
// address 200 gives 1.
int CPlcInfo::IsIn32BitRange(BYTE code, DWORD address) const
{
    const bool wideKind = ((plcType == 0x20 || plcType == 0x21) && code == 0x8A) ||
                          ((plcType == 0x28 || plcType == 0x29) && code == 0x27);
    return wideKind && address >= k32BitRangeStart ? 1 : 0;
}

BYTE CPlcInfo::GetNotation(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::notation, BYTE(255));
}

// This and the other device forms first let UnitFor choose the unit, then ask that unit's own
// table. The answer can therefore differ from calling the code form on this object.
BYTE CPlcInfo::GetNotation(CDevice device) const
{
    return UnitFor(device)->GetNotation(device.deviceCode);
}

// The fallback is the highest DWORD, so a lower-bound test against it rejects every address except
// 0xFFFFFFFF itself.
DWORD CPlcInfo::GetMinAddress(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::firstAddress, DWORD(0xFFFFFFFF));
}

DWORD CPlcInfo::GetMinAddress(CDevice device) const
{
    return UnitFor(device)->GetMinAddress(device.deviceCode);
}

// Here the same fallback makes an upper-bound test pass for every address. An unknown code has to
// be caught by another check, such as the lower bound.
DWORD CPlcInfo::GetMaxAddress(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::lastAddress, DWORD(0xFFFFFFFF));
}

DWORD CPlcInfo::GetMaxAddress(CDevice device) const
{
    return UnitFor(device)->GetMaxAddress(device.deviceCode);
}

BYTE CPlcInfo::GetDigitCount(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::digits, BYTE(0));
}

BYTE CPlcInfo::GetDigitCount(CDevice device) const
{
    return UnitFor(device)->GetDigitCount(device.deviceCode);
}

// The fallback 0 is also a possible real base, so the result does not tell whether the code is
// known.
int CPlcInfo::GetWordBase(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::wordBase, 0);
}

int CPlcInfo::GetWordBase(CDevice device) const
{
    return UnitFor(device)->GetWordBase(device.deviceCode);
}

// 255 doubles as the mark for a kind without a partner, as ConvertToPartnerUnits reads it, so an
// unknown code and a partnerless kind look the same to callers.
BYTE CPlcInfo::GetPartnerCode(BYTE code) const
{
    return KindFieldOr(FindKind(code), &DeviceKindEntry::partnerCode, BYTE(255));
}

BYTE CPlcInfo::GetPartnerCode(CDevice device) const
{
    return UnitFor(device)->GetPartnerCode(device.deviceCode);
}

int CPlcInfo::AddressByteCount(BYTE code, int displayModel) const
{
    // The display model is asked before the table, so such displays get 4 bytes even for a code
    // the unit does not know.
    if (UsesLongDeviceRecords(displayModel))
        return 4;
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? kind->addressBytes : 0;
}

// An unknown code steps by 1 rather than 0, so a loop advancing by the result still moves. These
// steps are a table of their own and not the factors of WordToAddress: notation 5 gives 20 here
// but 16 there.
int CPlcInfo::GetWordStep(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 1;
    switch (kind->notation) {
    case 5: return 20;
    case 6: case 12: case 13: case 20: return 16;
    case 7: case 8: case 9: return 2;
    default: return 1;
    }
}

int CPlcInfo::GetWordStep(CDevice device) const
{
    return UnitFor(device)->GetWordStep(device.deviceCode);
}

int CPlcInfo::IsBitDevice(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsBitDataType);
}

int CPlcInfo::IsBitDevice(CDevice device) const
{
    return UnitFor(device)->IsBitDevice(device.deviceCode);
}

int CPlcInfo::IsBitDeviceType1(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsDataType1);
}

int CPlcInfo::IsBitDeviceType1(CDevice device) const
{
    return UnitFor(device)->IsBitDeviceType1(device.deviceCode);
}

int CPlcInfo::IsWordDevice(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsWordDataType);
}

int CPlcInfo::IsWordDevice(CDevice device) const
{
    return UnitFor(device)->IsWordDevice(device.deviceCode);
}

int CPlcInfo::IsBitAddressableWordDevice(BYTE code) const
{
    return KindHasDataType(FindKind(code), IsDataType3);
}

int CPlcInfo::IsBitAddressableWordDevice(CDevice device) const
{
    return UnitFor(device)->IsBitAddressableWordDevice(device.deviceCode);
}

// Data type 4 makes the whole kind 32 bits wide; otherwise the address decides. Callers must pass
// the real address, because one kind can answer 0 at 199 and 1 at 200.
int CPlcInfo::IsDoubleWordDevice(BYTE code, DWORD address) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (kind && kind->dataType == 4)
        return 1;
    return IsIn32BitRange(code, address);
}

int CPlcInfo::IsDoubleWordDevice(CDevice device) const
{
    return UnitFor(device)->IsDoubleWordDevice(device.deviceCode, static_cast<DWORD>(device.address));
}

// An unknown code answers 0, so this is not the plain opposite of the read-only flag: 0 means
// either read-only or unknown.
int CPlcInfo::IsWritableDevice(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && !(kind->flags & KIND_READ_ONLY) ? 1 : 0;
}

int CPlcInfo::IsWritableDevice(CDevice device) const
{
    return UnitFor(device)->IsWritableDevice(device.deviceCode);
}

// A device is asked through IsCommonKindOf, which picks its unit by another rule than UnitFor.
int CPlcInfo::IsCommonDevice(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_COMMON);
}

int CPlcInfo::IsHiddenDevice(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_HIDDEN);
}

int CPlcInfo::IsHiddenDevice(CDevice device) const
{
    return UnitFor(device)->IsHiddenDevice(device.deviceCode);
}

int CPlcInfo::IsUsage15Kind(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_USAGE_15);
}

int CPlcInfo::IsUsage15Kind(CDevice device) const
{
    return UnitFor(device)->IsUsage15Kind(device.deviceCode);
}

int CPlcInfo::IsUsage16Kind(BYTE code) const
{
    return KindHasFlag(FindKind(code), KIND_USAGE_16);
}

int CPlcInfo::IsUsage16Kind(CDevice device) const
{
    return UnitFor(device)->IsUsage16Kind(device.deviceCode);
}

int CPlcInfo::IsWordUsage10Allowed(BYTE code) const
{
    return KindAllowsWordUsage10(FindKind(code), KIND_USAGE_10);
}

int CPlcInfo::IsWordUsage10Allowed(CDevice device) const
{
    return UnitFor(device)->IsWordUsage10Allowed(device.deviceCode);
}

// Bit kinds qualify through the KIND_RESTRICTED flag, the others through data type 3 alone. The
// flag has no effect on a kind that is not a bit kind.
int CPlcInfo::IsUsage7Capable(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 0;
    if (IsBitDataType(kind->dataType))
        return (kind->flags & KIND_RESTRICTED) ? 1 : 0;
    return kind->dataType == 3 ? 1 : 0;
}

int CPlcInfo::IsUsage7Capable(CDevice device) const
{
    return UnitFor(device)->IsUsage7Capable(device.deviceCode);
}

int CPlcInfo::IsPbNotation(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && IsPbNotationNumber(kind->notation) ? 1 : 0;
}

int CPlcInfo::IsPbNotation(CDevice device) const
{
    return UnitFor(device)->IsPbNotation(device.deviceCode);
}

int CPlcInfo::IsSNotation(BYTE code) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind && IsSNotationNumber(kind->notation) ? 1 : 0;
}

int CPlcInfo::IsSNotation(CDevice device) const
{
    return UnitFor(device)->IsSNotation(device.deviceCode);
}

int CPlcInfo::IsDeviceSelectable(BYTE code, int flag) const
{
    return KindIsSelectable(FindKind(code), flag);
}

int CPlcInfo::IsDeviceSelectable(CDevice device, int flag) const
{
    return UnitFor(device)->IsDeviceSelectable(device.deviceCode, flag);
}

// The notation decides first and needs no flag. A non-zero flag only widens the answer to word
// kinds of other notations; it never turns a 1 into a 0.
int CPlcInfo::UsesHexDigits(BYTE code, int flag) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 0;
    if (IsHexNotation(kind->notation))
        return 1;
    return flag && IsWordDataType(kind->dataType) ? 1 : 0;
}

int CPlcInfo::UsesHexDigits(CDevice device, int flag) const
{
    return UnitFor(device)->UsesHexDigits(device.deviceCode, flag);
}

int CPlcInfo::IsPbsNumberInRange(BYTE code, DWORD number) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // pbsFirst and pbsLast are consulted just for these two notation groups. A kind of another
    // notation gets 0 whatever number is asked about.
    if (!kind || !(IsPbNotationNumber(kind->notation) || IsSNotationNumber(kind->notation)))
        return 0;
    // Both limits are inclusive.
    return static_cast<DWORD>(kind->pbsFirst) <= number && number <= static_cast<DWORD>(kind->pbsLast) ? 1 : 0;
}

// Gives the width of one address step, which is not always the width of the element stored there.
// The order of the tests matters, since the notation overrides the data type: a word kind of
// notation 9 gives 8, because each of its words spans two addresses.
int CPlcInfo::BitsPerAddress(BYTE code, DWORD address) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return IsIn32BitRange(code, address) ? 32 : 0;
    if (IsBitNotation(kind->notation))
        return 1;
    if (kind->notation == 9)
        return 8;
    if (IsBitDataType(kind->dataType))
        return 1;
    // Has to come before the word test: a word kind with a 32-bit range would otherwise report 16
    // for its addresses from 200 on.
    if (IsDoubleWordDevice(code, address))
        return 32;
    if (IsWordDataType(kind->dataType))
        return 16;
    // 0 means that no width is known. UnitsToEnd and ConvertToPartnerUnits test for it before they
    // calculate with the width.
    return 0;
}

int CPlcInfo::BitsPerAddress(CDevice device) const
{
    return UnitFor(device)->BitsPerAddress(device.deviceCode, static_cast<DWORD>(device.address));
}

int CPlcInfo::IsCommonKindOf(CDevice device) const
{
    const CPlcInfo* object = this;
    // Unit 0 without a PLC borrows the table of the first configured unit. If no unit is
    // configured, this object's own table answers.
    if (unitNumber == 0 && plcType == NO_PLC) {
        const CPlcInfo* first = FirstConfiguredUnit();
        if (first)
            object = first;
    }
    return object->IsCommonDevice(device.deviceCode);
}

// Exact opposite of HasPbNumber: a common kind counts as having no number even when pbNumber is
// filled in. Change both together, or a device could answer yes or no to both.
int CPlcInfo::HasNoPbNumber(CDevice device) const
{
    const CPlcInfo* unit = ResolveFinalUnit(device);
    return unit->IsCommonDevice(device.deviceCode) || device.pbNumber == NO_PB_NUMBER ? 1 : 0;
}

int CPlcInfo::HasPbNumber(CDevice device) const
{
    const CPlcInfo* unit = ResolveFinalUnit(device);
    if (unit->IsCommonDevice(device.deviceCode))
        return 0;
    return device.pbNumber != NO_PB_NUMBER ? 1 : 0;
}

// On displays with long records the size depends on the model alone, and device and withBit are
// ignored. Otherwise it is one byte plus the address bytes of the kind: with 2 address bytes the
// record takes 3 bytes, or 4 with a bit number. An unknown code adds no address bytes.
int CPlcInfo::DeviceRecordSize(CDevice device, int displayModel, int withBit) const
{
    if (UsesLongDeviceRecords(displayModel))
        return IsMultiPlcModel(displayModel) ? 8 : 7;
    const CPlcInfo* unit = UnitFor(device);
    const DeviceKindEntry* kind = unit->FindKind(device.deviceCode);
    int size = 1 + (kind ? kind->addressBytes : 0);
    // The extra byte needs all three: the caller asks for it, the device is not a bit device, and
    // a bit is set in it.
    if (withBit && !unit->IsBitDevice(device.deviceCode) && device.bit != NO_BIT)
        ++size;
    return size;
}

// Maps each code of a group to the first one, so 15 gives 13 and 49 gives 45. On -1 the caller's
// group stays unchanged.
int CPlcInfo::GetKindGroup(BYTE code, BYTE& group)
{
    if (code >= 13 && code <= 17) {
        group = 13;
        return 0;
    }
    if (code >= 45 && code <= 49) {
        group = 45;
        return 0;
    }
    return -1;
}

int CPlcInfo::GetKindGroup(const CDevice& device, BYTE& group)
{
    return GetKindGroup(device.deviceCode, group);
}

int CPlcInfo::CheckKindGroupValue(BYTE code, int value, WORD& out)
{
    // Written before the code is checked, so out changes even when the result is -1. Only the low
    // byte is kept: 0x1FF becomes 0xFF.
    out = static_cast<WORD>(value & 0xFF);
    return (code >= 13 && code <= 17) || (code >= 45 && code <= 49) ? 0 : -1;
}

// Accepts just the first code of each group, so 14 is refused here although GetKindGroup takes it.
// With -2 out is already set; with -1 it is untouched. NO_PB_NUMBER is exempt from the limit of
// 500.
int CPlcInfo::CheckPbKindGroup(const CDevice& device, BYTE& out)
{
    if (device.deviceCode != 13 && device.deviceCode != 45)
        return -1;
    out = device.deviceCode;
    return device.pbNumber == NO_PB_NUMBER || device.pbNumber <= 500 ? 0 : -2;
}

int CPlcInfo::CheckPbNumberLimit(WORD value, BYTE& out)
{
    if (value > 500)
        return -2;
    out = static_cast<BYTE>(value);
    return 0;
}

int CPlcInfo::ReverseBytes(const BYTE* source, BYTE* destination, int size)
{
    if (!source || !destination || (size != 2 && size != 4))
        return -1;
    // The copy lets source and destination be the same buffer; reversing directly would overwrite
    // bytes still to be read. Its four bytes suffice because sizes other than 2 and 4 were refused
    // above.
    BYTE copy[4];
    for (int i = 0; i < size; ++i)
        copy[i] = source[i];
    for (int i = 0; i < size; ++i)
        destination[i] = copy[size - 1 - i];
    return 0;
}
