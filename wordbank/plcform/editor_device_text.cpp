// Device texts of the editor: a kind name followed by the address in the
// kind's notation, without prefixes or station suffixes.
//
// Grammar of a typed text: name address, compared in capitals after both
// ends are trimmed; the name is the longest kind name (hidden kinds
// included) the text starts with; a text that is only a name ending in a
// hexadecimal digit takes that digit as its address. The address is read
// by the grammar of the kind's notation (plcinfo/address_notation.h). A
// text that breaks a rule, or names a device the usage may not take, is
// refused as a whole.
#include "wordbank/plcform/editor_plc_info.h"

#include <initializer_list>

#include "plcinfo/devices/address_notation.h"
#include "plcinfo/devices/kind_name_match.h"

namespace wordbank {

namespace {

constexpr int REFUSED = -1;
constexpr int NO_SUCH_NAME = -6;
// The formatter writes digits for these notations only.
constexpr int LAST_WRITTEN_NOTATION = 18;

bool IsUsage(int usage, std::initializer_list<int> usages)
{
    for (int u : usages)
        if (u == usage)
            return true;
    return false;
}

// The checks a kind must pass for a usage before its address is read.
bool KindFitsUsage(const DeviceKindEntry& kind, int usage, bool wordKind)
{
    const bool readOnly = kind.flags & KIND_READ_ONLY;
    const bool hidden = kind.flags & KIND_HIDDEN;
    const bool bitOrWordWithBits = kind.dataType == 0 || kind.dataType == 1 || kind.dataType == 3;
    switch (usage) {
    case 5: case 6: return !readOnly && !hidden;
    case 7: return !readOnly && bitOrWordWithBits && !hidden;
    case 13: return bitOrWordWithBits && !hidden;
    case 10: return (!wordKind || (kind.flags & KIND_USAGE_10)) && !hidden;
    case 14: return (kind.flags & KIND_COMMON) && !hidden;
    case 15: return !hidden && (kind.flags & KIND_USAGE_15);
    case 16: return !hidden && (kind.flags & KIND_USAGE_16);
    case 100: case 101: return true;
    default: return !hidden;
    }
}

}  // namespace

CString CPlcInfo::FormatDeviceAddress(BYTE code, DWORD address, BYTE bit, int notation) const
{
    const CString digits = notation <= LAST_WRITTEN_NOTATION ? FormatNotationAddress(address, notation) : CString();
    return PadAddressText(digits, GetDigitCount(code), bit);
}

CString CPlcInfo::GetAddressText(BYTE code, DWORD address, BYTE bit) const
{
    const DeviceKindEntry* kind = FindKind(code);
    return kind ? FormatDeviceAddress(code, address, bit, kind->notation) : CString();
}

CString CPlcInfo::GetDeviceText(BYTE code, DWORD address, BYTE bit) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return CString(L"-6");
    return kind->name + FormatDeviceAddress(code, address, bit, kind->notation);
}

int CPlcInfo::ParseAddress(const CString& text, BYTE code, DWORD& address, BYTE& bit) const
{
    address = 0;
    bit = NO_BIT;
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return NO_SUCH_NAME;
    return ParseNotationAddress(text, kind->notation, 0, address, bit);
}

int CPlcInfo::IsValidDeviceText(const CString& text, int usage, DWORD count) const
{
    BYTE code, bit;
    DWORD address;
    return ParseDeviceText(text, code, address, bit, usage, count) == 0 ? 1 : 0;
}

int CPlcInfo::ParseDeviceText(const CString& text, BYTE& codeOut, DWORD& addressOut, BYTE& bitOut, int usage,
                              DWORD count) const
{
    CString work = text;
    work.Trim();
    if (work.IsEmpty())
        return REFUSED;
    work.MakeUpper();

    CString namePart, addressPart = work;
    if (MatchKindName(work, deviceKinds, true, KIND_HIDDEN, namePart))
        addressPart = work.substr(namePart.size());
    if (addressPart.IsEmpty() && !TakeAddressFromName(namePart, addressPart))
        return REFUSED;
    namePart.Trim();
    addressPart.Trim();

    BYTE code = 255;
    if (IsUsage(usage, {5, 9, 8, 10, 100}))
        code = FindDeviceCodeByName(namePart, 0);
    if (code == 255 && !IsUsage(usage, {5, 9}))
        code = FindDeviceCodeByName(namePart, 1);
    const DeviceKindEntry* kind = FindKind(code);
    if (code == 255 || !kind)
        return NO_SUCH_NAME;

    const bool wordKind = IsWordDevice(code);
    if (!KindFitsUsage(*kind, usage, wordKind))
        return REFUSED;

    DWORD address;
    BYTE bit;
    const int parsed = ParseAddress(addressPart, code, address, bit);
    if (parsed != 0)
        return parsed;

    const bool hasBit = bit != NO_BIT;
    if (IsUsage(usage, {6, 7, 11, 13, 101})) {
        if (hasBit)
            return REFUSED;
    } else if (wordKind && IsUsage(usage, {8, 10, 12, 100})) {
        if (!hasBit)
            return REFUSED;
    } else if (hasBit) {
        return REFUSED;
    }
    if (!IsAddressRangeValid(code, address, WordsToAddressUnits(code, count)))
        return REFUSED;
    if (usage == 12 && bit > 3)
        return REFUSED;

    codeOut = code;
    addressOut = address;
    bitOut = bit;
    return 0;
}

}  // namespace wordbank
