// The bit fields of packed addresses, and pulling an address into the range
// of its kind field by field.
#include "plcinfo/devices/plc_info.h"

#include <algorithm>
#include <cstdint>

#include "plcinfo/devices/notation.h"

namespace {

void FieldMasksOf(int notation, DWORD masks[4])
{
    static const DWORD table[][5] = {
        // notation, masks from the lowest field
        {21, 0xFF, 0xF00, 0xF000, 0xF0000},
        {22, 0xF, 0xF0, 0xF00, 0xF000},
        {24, 0xFFF, 0xF000, 0xFFFF0000, 0},
        {25, 0xFF, 0xF00, 0xFFFFF000, 0},
        {26, 0xFFFF, 0xFFFF0000, 0, 0},
        {27, 0xFFF, 0xFFFFF000, 0, 0},
        {29, 0xFFF, 0xFF000, 0xFF00000, 0},
        {30, 0xFFFF, 0xFF0000, 0xFF000000, 0},
        {32, 0xF, 0xFFF0, 0xFFF0000, 0},
        {33, 0xF, 0xFFF0, 0xFFF0000, 0},
        {34, 0xF, 0xFFF0, 0, 0},
        {43, 0xFF, 0xFFF00, 0xFFF00000, 0},
        {44, 0xFFF, 0xFFF000, 0, 0},
        {45, 0xFFF, 0xFFF000, 0, 0},
        {46, 0xFFF0, 0xFFF0000, 0, 0},
        {47, 0xFFF0, 0xFFF0000, 0, 0},
        {49, 0xF, 0xFFFFF0, 0xFF000000, 0},
        {50, 0xFFFFF, 0xFF00000, 0, 0},
        {51, 0xF, 0xFFFFFF0, 0, 0},
    };
    static const DWORD range35[4] = {0xF, 0xFFF00, 0xFFF00000, 0};
    static const DWORD whole[4] = {0xFFFFFFFF, 0, 0, 0};
    const DWORD* found = whole;
    if (notation >= 35 && notation <= 42)
        found = range35;
    for (const auto& row : table)
        if (row[0] == static_cast<DWORD>(notation))
            found = row + 1;
    for (int i = 0; i < 4; ++i)
        masks[i] = found[i];
}

std::int64_t Field(DWORD value, DWORD mask) { return value & mask; }

DWORD WithField(DWORD value, DWORD mask, std::int64_t field)
{
    return (value & ~mask) | (static_cast<DWORD>(field) & mask);
}

// The plain rule: a run of n from a stays at or below l, and a stays at or
// above f; a run that cannot fit starts at f.
std::int64_t ClampPlain(std::int64_t a, std::int64_t f, std::int64_t l, std::int64_t n)
{
    const std::int64_t highest = l - n;
    if (a > highest)
        return highest < f ? f : highest;
    return a < f ? f : a;
}

}  // namespace

void CPlcInfo::GetAddressFieldMasks(BYTE code, DWORD masks[4]) const
{
    const DeviceKindEntry* kind = FindKind(code);
    FieldMasksOf(kind ? kind->notation : 255, masks);
}

void CPlcInfo::ClampAddressToRange(BYTE code, DWORD& address, DWORD wordCount) const
{
    std::int64_t n = wordCount;
    if (n != 0) {
        if (IsDoubleWordDevice(code, address))
            n = n / 2;  // (n - 1) / 2 rounded up
        n = WordsToAddressUnits(code, static_cast<DWORD>(n));
    }
    const DWORD first = GetMinAddress(code);
    const DWORD last = GetMaxAddress(code);
    const int notation = GetNotation(code);

    DWORD masks[4];
    FieldMasksOf(notation, masks);
    // These notations count the run in a field above their low bits, which
    // do not move; 49 clamps its two low fields as one.
    std::int64_t step = 1;
    if (notation >= 35 && notation <= 42) {
        if (address < first)
            address = first;
        const DWORD fields[4] = {0xFFF00, 0xFFF00000, 0, 0};
        std::copy(fields, fields + 4, masks);
        step = 0x100;
    } else if (notation == 46 || notation == 47) {
        if (address < first)
            address = first;
        step = 0x10;
    } else if (notation == 49) {
        const DWORD fields[4] = {0xFFFFFF, 0xFF000000, 0, 0};
        std::copy(fields, fields + 4, masks);
    }
    const DWORD lowest = masks[0];

    if (lowest != 0xFFFFFFFF) {
        const std::int64_t run = n * step;
        const std::int64_t low = Field(address, lowest);
        const std::int64_t lowLast = Field(last, lowest);
        const std::int64_t lowFirst = Field(first, lowest);
        if (low + run > lowLast)
            address = WithField(address, lowest, lowLast - run < lowFirst ? lowFirst : lowLast - run);
        for (int i = 1; i < 4 && masks[i]; ++i)
            if (Field(address, masks[i]) > Field(last, masks[i]))
                address = WithField(address, masks[i], Field(last, masks[i]));
        for (int i = 0; i < 4 && masks[i]; ++i)
            if (Field(address, masks[i]) < Field(first, masks[i]))
                address = WithField(address, masks[i], Field(first, masks[i]));
    } else if (plcType == 0x49) {
        // This PLC type clamps only the low part of two kinds.
        const DWORD part = code == 3 ? 0xFFFF : code == 35 ? 0xFFF : 0;
        if (part)
            address = WithField(address, part,
                                ClampPlain(Field(address, part), Field(first, part), Field(last, part), n));
    } else {
        address = static_cast<DWORD>(ClampPlain(address, first, last, n));
    }

    // A run never crosses into the 32-bit part of a kind.
    if (n != 0 && IsIn32BitRange(code, k32BitRangeStart) && address < k32BitRangeStart &&
        address + n > k32BitRangeStart - 1) {
        const std::int64_t start = static_cast<std::int64_t>(k32BitRangeStart) - 1 - n;
        address = static_cast<DWORD>(start < static_cast<std::int64_t>(first) ? first : start);
    }
}

DWORD CPlcInfo::ClampDeviceAddress(CDevice device, DWORD value) const
{
    DWORD address = value;
    UnitFor(device)->ClampAddressToRange(device.deviceCode, address, 0);
    return address;
}
