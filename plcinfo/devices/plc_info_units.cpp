// Conversions between display words and the addresses of a kind, and the
// range checks of runs of units.
#include "plcinfo/devices/plc_info.h"

#include <cstdint>

#include "plcinfo/devices/kind_rules.h"
#include "plcinfo/devices/notation.h"

namespace {

// Splits an address into bit fields that are checked one by one instead of as a single number.
// With notation 21, 0x12345 falls into 0x45 in the lowest field and 0x300, 0x2000 and 0x10000 in
// the upper ones.
struct RangeFields {
    DWORD lowest;
    // What one unit adds to the address; it equals the lowest set bit of the mask in lowest.
    DWORD step;
    // Masks of the fields that stay fixed during a run. A zero mask marks an unused entry.
    DWORD upper[3];
};

// Fields of the run check: the run moves in the lowest field only.
bool RangeFieldsOf(int notation, RangeFields& fields)
{
    // A notation not handled here returns false and leaves fields unset; IsAddressRangeValid then
    // compares the address as one plain number.
    switch (notation) {
    case 21: fields = {0xFF, 1, {0xF00, 0xF000, 0xF0000}}; return true;
    case 22: fields = {0xF, 1, {0xF0, 0xF00, 0xF000}}; return true;
    case 24: fields = {0xFFF, 1, {0xF000, 0xFFFF0000, 0}}; return true;
    case 25: fields = {0xFF, 1, {0xF00, 0xFFFFF000, 0}}; return true;
    case 26: fields = {0xFFFF, 1, {0xFFFF0000, 0, 0}}; return true;
    case 27: fields = {0xFFF, 1, {0xFFFFF000, 0, 0}}; return true;
    case 29: fields = {0xFFF, 1, {0xFF000, 0xFF00000, 0}}; return true;
    case 30: fields = {0xFFFF, 1, {0xFF0000, 0xFF000000, 0}}; return true;
    case 32: case 33: fields = {0xF, 1, {0xFFF0, 0xFFF0000, 0}}; return true;
    case 34: fields = {0xF, 1, {0xFFF0, 0, 0}}; return true;
    case 43: fields = {0xFF, 1, {0xFFF00, 0xFFF00000, 0}}; return true;
    case 44: case 45: fields = {0xFFF, 1, {0xFFF000, 0, 0}}; return true;
    // The low four bits lie outside both masks and are not checked. The step of 0x10 matches the
    // 16 that AddUnits adds for these notations.
    case 46: case 47: fields = {0xFFF0, 0x10, {0xFFF0000, 0, 0}}; return true;
    case 49: fields = {0xFFFFFF, 1, {0xFF000000, 0, 0}}; return true;
    case 50: fields = {0xFFFFF, 1, {0xFF00000, 0, 0}}; return true;
    default:
        if (notation >= 35 && notation <= 42) {
            // The low byte is not checked.
            fields = {0xFFF00, 0x100, {0xFFF00000, 0, 0}};
            return true;
        }
        return false;
    }
}

}  // namespace

DWORD CPlcInfo::AddressUnitsToWords(BYTE code, DWORD count) const
{
    return KindUnitsToWords(FindKind(code), count, IsBitNotation);
}

DWORD CPlcInfo::AddressUnitsToWords(CDevice device) const
{
    return UnitFor(device)->AddressUnitsToWords(device.deviceCode, static_cast<DWORD>(device.address));
}

DWORD CPlcInfo::AddressUnitsToWords(CDevice device, DWORD count) const
{
    return UnitFor(device)->AddressUnitsToWords(device.deviceCode, count);
}

DWORD CPlcInfo::WordsToAddressUnits(BYTE code, DWORD count) const
{
    return KindWordsToUnits(FindKind(code), count, IsBitNotation);
}

DWORD CPlcInfo::WordsToAddressUnits(CDevice device) const
{
    return UnitFor(device)->WordsToAddressUnits(device.deviceCode, static_cast<DWORD>(device.address));
}

// Removes the word base, then scales by notation. With base 0, word 2 of notation 13 becomes
// address 33, since its addresses count from 1. Notation 19 keeps two words per address, so words
// 4 and 5 both become address 2.
int CPlcInfo::WordToAddress(BYTE code, DWORD wordNumber) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return static_cast<int>(wordNumber);
    // The subtraction is unsigned, so a word number below the base wraps to a huge value; callers
    // must pass at least the base.
    const DWORD w = wordNumber - static_cast<DWORD>(kind->wordBase);
    DWORD address;
    switch (kind->notation) {
    case 5: case 6: case 12: case 16: case 18: case 20: address = w * 16; break;
    case 9: address = w * 2; break;
    case 13: address = w * 16 + 1; break;
    case 14: address = w + 1; break;
    case 19: address = w >> 1; break;
    default: address = w; break;
    }
    return static_cast<int>(address);
}

int CPlcInfo::WordToAddress(CDevice device) const
{
    return UnitFor(device)->WordToAddress(device.deviceCode, static_cast<DWORD>(device.address));
}

// Reverses WordToAddress, so a notation changed in one switch must be changed in the other.
// Addresses inside a word round down to it: with base 0 and notation 6, 0x25 gives word 2.
// Notations 13 and 14 need an address of at least 1, because they subtract 1 first.
DWORD CPlcInfo::AddressToWord(BYTE code, DWORD address) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return address;
    DWORD word;
    switch (kind->notation) {
    case 5: case 6: case 12: case 16: case 18: case 20: word = address >> 4; break;
    case 9: word = address >> 1; break;
    case 13: word = (address - 1) >> 4; break;
    case 14: word = address - 1; break;
    case 19: word = address * 2; break;
    default: word = address; break;
    }
    return word + static_cast<DWORD>(kind->wordBase);
}

DWORD CPlcInfo::AddressToWord(CDevice device) const
{
    return UnitFor(device)->AddressToWord(device.deviceCode, static_cast<DWORD>(device.address));
}

// Moves an address by count units without checking any limit or field border; IsAddressRangeValid
// does that.
int CPlcInfo::AddUnits(BYTE code, DWORD address, int count) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return static_cast<int>(address + static_cast<DWORD>(count));
    // A 32-bit address holds two words, so the count is halved and an odd positive count rounds
    // up: 5 becomes 3. The start address alone decides this for the whole move.
    if (IsDoubleWordDevice(code, address))
        count = count / 2 + (count % 2 > 0 ? 1 : 0);
    // A negative count becomes a large DWORD, and the wrapping arithmetic below then steps
    // backwards: -1 times 16 subtracts 16.
    const DWORD n = static_cast<DWORD>(count);
    switch (kind->notation) {
    case 5: case 6: case 12: case 13: case 16: case 18: case 20: case 46: case 47:
        return static_cast<int>(address + n * 16);
    case 9:
        return static_cast<int>(address + n * 2);
    default:
        // These notations count from the second byte upwards, so the low byte of the address is
        // kept. The shift matches the step of 0x100 in RangeFieldsOf.
        if (kind->notation >= 35 && kind->notation <= 42)
            return static_cast<int>(address + (n << 8));
        return static_cast<int>(address + n);
    }
}

int CPlcInfo::AddUnits(CDevice device, int count) const
{
    return UnitFor(device)->AddUnits(device.deviceCode, static_cast<DWORD>(device.address), count);
}

DWORD CPlcInfo::UnitsToEnd(BYTE code, DWORD address, int selector) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // The kind is tested on its own because IsAddressRangeValid accepts unknown codes.
    if (!kind || !IsAddressRangeValid(code, address, 1))
        return 0;
    // Signed 64-bit values let the distance go below zero, where the check further down catches
    // it, instead of wrapping.
    const std::int64_t last = kind->lastAddress;
    const std::int64_t a = address;
    std::int64_t d;
    // For these notations the distance is taken inside the lowest field only, since a run may not
    // carry into the next one.
    switch (kind->notation) {
    case 21: case 25: d = (last & 0xFF) - (a & 0xFF); break;
    case 22: d = (last & 0xF) - (a & 0xF); break;
    case 24: case 27: case 29: d = (last & 0xFFF) - (a & 0xFFF); break;
    case 26: case 30: d = (last & 0xFFFF) - (a & 0xFFFF); break;
    case 49: d = (last & 0xFFFFFF) - (a & 0xFFFFFF); break;
    case 50: d = (last & 0xFFFFF) - (a & 0xFFFFF); break;
    default: d = last - a; break;
    }
    // The 16-bit part of a 32-bit-range kind ends at 199.
    if (IsIn32BitRange(code, k32BitRangeStart) && address < k32BitRangeStart)
        d = static_cast<std::int64_t>(k32BitRangeStart) - 1 - a;
    // An address past the last one has no units left.
    if (d < 0)
        return 0;
    const int bits = BitsPerAddress(code, address);
    if (bits == 0)
        return 0;
    // Size of the element at the address itself, which can be wider than one address step. With
    // notation 9 and word data, from 16 to a last address of 18 there are 2 * 8 + 16 = 32 bits,
    // two words.
    int unitBits = 0;
    if (IsBitDataType(kind->dataType))
        unitBits = 1;
    else if (IsDoubleWordDevice(code, address))
        unitBits = 32;
    else if (IsWordDataType(kind->dataType))
        unitBits = 16;
    const std::uint64_t n = static_cast<std::uint64_t>(d) * static_cast<std::uint64_t>(bits) + unitBits;
    std::uint64_t units;
    // The selector picks the unit of the result: 0 for 16 bits, 1 for 32, 2 for 8 and 3 for single
    // bits. 160 bits give 10, 5, 20 and 160.
    switch (selector) {
    case 0: units = n >> 4; break;
    case 1: units = n >> 5; break;
    case 2: units = n >> 3; break;
    case 3: units = n; break;
    default: return 0;
    }
    return units > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(units);
}

DWORD CPlcInfo::UnitsToEnd(CDevice device, int selector) const
{
    return UnitFor(device)->UnitsToEnd(device.deviceCode, static_cast<DWORD>(device.address), selector);
}

DWORD CPlcInfo::ConvertToPartnerUnits(BYTE code, DWORD count) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind || kind->partnerCode == 255)
        return count;
    // The count also serves as the address here, which matters for kinds with a 32-bit range.
    const int a = BitsPerAddress(code, count);
    const int p = BitsPerAddress(kind->partnerCode, 0);
    // Also keeps the divisions below away from a zero width. From 16-bit words to bits, 3 becomes
    // 48; the other way, 47 becomes 2, as the rest is dropped.
    if (a == 0 || p == 0 || a == p)
        return count;
    if (p < a)
        return count * static_cast<DWORD>(a / p);
    return count / static_cast<DWORD>(p / a);
}

DWORD CPlcInfo::ConvertToPartnerUnits(CDevice device) const
{
    return UnitFor(device)->ConvertToPartnerUnits(device.deviceCode, static_cast<DWORD>(device.address));
}

int CPlcInfo::IsAddressRangeValid(BYTE code, DWORD address, DWORD count) const
{
    const DeviceKindEntry* kind = FindKind(code);
    // An unknown code counts as valid, so a caller that needs a known kind must check that
    // separately.
    if (!kind)
        return 1;
    if (IsDoubleWordDevice(code, address))
        count = HalfRoundedUp(count);
    const std::int64_t first = kind->firstAddress;
    const std::int64_t last = kind->lastAddress;
    const std::int64_t a = address;
    // Calculated in 64 bits so that a high address plus a large count cannot wrap back into the
    // range. A count of 0 puts the end one before the start.
    const std::int64_t runEnd = a + static_cast<std::int64_t>(count) - 1;

    RangeFields fields;
    if (RangeFieldsOf(kind->notation, fields)) {
        // The run may not carry out of the lowest field into the next one.
        const std::int64_t low = a & fields.lowest;
        if (low < (first & fields.lowest))
            return 0;
        // If the field ends at 0x3FF, a run from 0x3F0 with step 1 may have 16 units; the 17th
        // would reach 0x400 and is refused.
        if (low + (static_cast<std::int64_t>(count) - 1) * fields.step > (last & fields.lowest))
            return 0;
        // Each field has its own limits, so an address between first and last can still fail: with
        // notation 21, first 0 and last 0x2133, 0x1233 is refused because 0x200 exceeds 0x100.
        for (DWORD mask : fields.upper) {
            if (mask == 0)
                continue;
            if ((a & mask) < (first & mask) || (a & mask) > (last & mask))
                return 0;
        }
    } else {
        // The last address may be the start of a whole word, so the run may also fill the rest of
        // it: with 16 addresses per word and a last address of 0x70, it may end at 0x7F.
        const std::int64_t perWord = WordsToAddressUnits(code, 1);
        if (a < first || runEnd > last + perWord - 1)
            return 0;
    }
    // A run must not cross from 16-bit into 32-bit addresses, where the same count would cover a
    // different number of addresses. From 198, two units fit and three do not.
    if (IsIn32BitRange(code, k32BitRangeStart) && address < k32BitRangeStart &&
        runEnd >= static_cast<std::int64_t>(k32BitRangeStart))
        return 0;
    return 1;
}

int CPlcInfo::IsAddressRangeValid(CDevice device, DWORD count) const
{
    return UnitFor(device)->IsAddressRangeValid(device.deviceCode, static_cast<DWORD>(device.address), count);
}
