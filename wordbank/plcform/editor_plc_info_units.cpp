// Conversions between display words and the addresses of a kind, and the
// range checks of runs of address units. Runs are computed in 64 bits so
// that a run near the top of the 32-bit address space never wraps to 0.
#include "wordbank/plcform/editor_plc_info.h"

#include <cstdint>

#include "plcinfo/devices/kind_rules.h"
#include "plcinfo/devices/notation.h"

namespace wordbank {

namespace {

// Addresses of these notations count bits, 16 to a word. Notation 20 is not
// one of them in this form.
bool CountsBits(int notation)
{
    // The same notations take the factor 16 in WordToAddress and AddressToWord; a change here must
    // be made there too, or run lengths and addresses no longer agree.
    switch (notation) {
    case 5: case 6: case 12: case 13: case 16: case 18: return true;
    default: return false;
    }
}

}  // namespace

bool CPlcInfo::HasWideRange(BYTE code) const
{
    return (plcType == 0x20 || plcType == 0x21) && code == 0x8A;
}

int CPlcInfo::IsDoubleWordDevice(BYTE code, DWORD address) const
{
    return HasWideRange(code) && address >= k32BitRangeStart ? 1 : 0;
}

DWORD CPlcInfo::AddressUnitsToWords(BYTE code, DWORD count) const
{
    return KindUnitsToWords(FindKind(code), count, CountsBits);
}

DWORD CPlcInfo::WordsToAddressUnits(BYTE code, DWORD count) const
{
    return KindWordsToUnits(FindKind(code), count, CountsBits);
}

// Gives the first address of the word. Notations 13 and 14 count from 1, so word 2 of notation 13
// starts at 2 * 16 + 1 = 33.
DWORD CPlcInfo::WordToAddress(BYTE code, DWORD w) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return w;
    switch (kind->notation) {
    case 5: case 6: case 12: case 16: case 18: return w * 16;
    case 9: return w * 2;
    case 13: return w * 16 + 1;
    case 14: return w + 1;
    default: return w;
    }
}

// The reverse of WordToAddress, dropping the position within the word: 53 in notation 5 gives 3,
// whose first address is 48. Notations 13 and 14 need an address of at least 1, since 0 - 1 wraps.
DWORD CPlcInfo::AddressToWord(BYTE code, DWORD a) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return a;
    switch (kind->notation) {
    case 5: case 6: case 12: case 16: case 18: return a >> 4;
    case 9: return a >> 1;
    case 13: return (a - 1) >> 4;
    case 14: return a - 1;
    default: return a;
    }
}

DWORD CPlcInfo::AddUnits(BYTE code, DWORD address, DWORD count) const
{
    // The count is in words and an address of the 32-bit range holds two, so five words from 200
    // lead to 203.
    if (IsDoubleWordDevice(code, address))
        count = HalfRoundedUp(count);
    const DeviceKindEntry* kind = FindKind(code);
    if (kind && CountsBits(kind->notation))
        return address + count * 16;
    if (kind && kind->notation == 9)
        return address + count * 2;
    return address + count;
}

// The factor comes from the partner's notation, not the kind's own: 3 becomes 48 for a partner of
// notation 3.
DWORD CPlcInfo::ConvertToPartnerUnits(BYTE code, DWORD count) const
{
    const DeviceKindEntry* partner = FindKind(GetPartnerCode(code));
    if (!partner)
        return count;
    switch (partner->notation) {
    case 3: case 4: return count * 16;
    case 8: return count * 8;
    default: return count;
    }
}

int CPlcInfo::IsAddressRangeValid(BYTE code, DWORD address, DWORD units) const
{
    const DeviceKindEntry* kind = FindKind(code);
    if (!kind)
        return 1;
    const std::int64_t a = address;
    const DWORD counted = IsDoubleWordDevice(code, address) ? HalfRoundedUp(units) : units;
    // The last address stands for a whole word: with 16 units to a word and a last address of 160,
    // 16 units from 160 end at 175 and still fit.
    const std::int64_t perWord = WordsToAddressUnits(code, 1);
    if (a < kind->firstAddress ||
        a + static_cast<std::int64_t>(counted) - 1 > static_cast<std::int64_t>(kind->lastAddress) + perWord - 1)
        return 0;
    // The 16-bit part of the kind ends at 199: a run never crosses into
    // the double words.
    if (HasWideRange(code) && address < k32BitRangeStart &&
        a + static_cast<std::int64_t>(units) - 1 >= static_cast<std::int64_t>(k32BitRangeStart))
        return 0;
    return 1;
}

void CPlcInfo::ClampAddressToRange(BYTE code, DWORD& address, const DWORD* wordCount) const
{
    std::int64_t u = 0;
    if (wordCount) {
        DWORD c = *wordCount;
        // A zero count is left out because c - 1 would wrap.
        if (HasWideRange(code) && c != 0 && address >= k32BitRangeStart)
            c = HalfRoundedUp(c - 1);
        u = WordsToAddressUnits(code, c);
    }
    const DeviceKindEntry* kind = FindKind(code);
    const std::int64_t last = kind ? kind->lastAddress : 0xFFFFFFFF;
    const std::int64_t first = kind ? kind->firstAddress : 0xFFFFFFFF;
    // The highest start is last - u: with last 100 and u 3, address 99 moves to 97. A negative
    // result becomes 0, as the cast would turn it into a huge address.
    if (static_cast<std::int64_t>(address) > last - u)
        address = static_cast<DWORD>(last - u < 0 ? 0 : last - u);
    else if (address < first)
        address = static_cast<DWORD>(first);
    // Works on the address the first clamp left. From 198 with u 3 the sum is 201, so the start
    // moves to 199 - 3 = 196.
    if (HasWideRange(code) && u != 0 && address < k32BitRangeStart &&
        static_cast<std::int64_t>(address) + u >= k32BitRangeStart) {
        const std::int64_t below = static_cast<std::int64_t>(k32BitRangeStart) - 1 - u;
        address = static_cast<DWORD>(below < 0 ? 0 : below);
    }
}

}  // namespace wordbank
