// Comparing the addresses of two devices of one kind field by field.
#include "plcinfo/devices/plc_info.h"

namespace {

// Other marks a known kind that is neither word nor bit; Comparable refuses it.
enum class KindClass { Other, Word, Bit };

// An address split into the part that counts and the fields above it.
struct ReducedAddress {
    KindClass kindClass = KindClass::Other;
    // The counted position, shifted down to bit 0 so that subtracting two of them gives a number
    // of steps.
    DWORD low = 0;
    // These fields stay unshifted because they are tested only for equality; one left unset is 0
    // on both sides.
    DWORD upper[3] = {};
};

// Counts the zeros below the lowest set bit, so 0xFFF0 gives 4. A zero mask gives 0 instead of
// looping forever.
int LowestBit(DWORD mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Fails only for an unknown code. A known kind that is neither word nor bit succeeds with class
// Other, so callers must still ask Comparable.
bool Reduce(const CPlcInfo& unit, BYTE code, DWORD address, ReducedAddress& out)
{
    if (!unit.FindKind(code))
        return false;
    DWORD masks[4];
    unit.GetAddressFieldMasks(code, masks);
    if (unit.IsWordDevice(code) || unit.IsDoubleWordDevice(code, address)) {
        out.kindClass = KindClass::Word;
        out.low = (address & masks[0]) >> LowestBit(masks[0]);
        for (int i = 0; i < 3; ++i)
            out.upper[i] = address & masks[i + 1];
    } else if (unit.IsBitDevice(code)) {
        // Two fields join into one bit count here: with masks 0xF and 0xFFF0, address 0x25 gives
        // low 37, so a run may cross a word boundary.
        out.kindClass = KindClass::Bit;
        // This PLC type counts these bit kinds in the second field only.
        if (unit.plcType == 0x49 && ((code >= 4 && code <= 12) || (code >= 16 && code <= 23)))
            out.low = (address & masks[1]) >> 8;
        else
            out.low = (address & (masks[0] | masks[1])) >> LowestBit(masks[0]);
        out.upper[0] = address & masks[2];
        out.upper[1] = address & masks[3];
    }
    return true;
}

bool Comparable(const ReducedAddress& a, const ReducedAddress& b, bool sameUpper)
{
    if (a.kindClass != b.kindClass || a.kindClass == KindClass::Other)
        return false;
    if (sameUpper)
        for (int i = 0; i < 3; ++i)
            if (a.upper[i] != b.upper[i])
                return false;
    return true;
}

}  // namespace

// Returns 1 with the distance from first to second in out, or 0 with out untouched. Without
// sameUpper the device codes may differ and the upper fields are ignored.
int CPlcInfo::GetAddressDifference(CDevice first, CDevice second, int& out, int sameUpper) const
{
    if (sameUpper && first.deviceCode != second.deviceCode)
        return 0;
    const CPlcInfo* firstUnit = this;
    const CPlcInfo* secondUnit = this;
    if (unitNumber != 0) {
        if (first.plcUnit != unitNumber || second.plcUnit != unitNumber)
            return 0;
    } else {
        firstUnit = UnitFor(first);
        secondUnit = UnitFor(second);
    }
    ReducedAddress a, b;
    if (!Reduce(*firstUnit, first.deviceCode, static_cast<DWORD>(first.address), a) ||
        !Reduce(*secondUnit, second.deviceCode, static_cast<DWORD>(second.address), b))
        return 0;
    if (!Comparable(a, b, sameUpper != 0))
        return 0;
    // The unsigned subtraction wraps and the cast restores the sign: lows 5 and 3 give -2.
    out = static_cast<int>(b.low - a.low);
    return 1;
}

int CPlcInfo::IsAddressNotBefore(CDevice first, CDevice second) const
{
    // Unit 0 hands the question to the unit that first belongs to. The test against this stops
    // endless recursion when the device resolves to this same object.
    if (unitNumber == 0) {
        CDevice routed = first;
        const CPlcInfo* unit = ResolveDeviceUnit(routed);
        if (unit && unit != this)
            return unit->IsAddressNotBefore(first, second);
    }
    if (first.deviceCode != second.deviceCode || first.plcUnit != second.plcUnit ||
        first.pbNumber != second.pbNumber || first.sNumber != second.sNumber)
        return 0;
    ReducedAddress a, b;
    if (!Reduce(*this, first.deviceCode, static_cast<DWORD>(first.address), a) ||
        !Reduce(*this, second.deviceCode, static_cast<DWORD>(second.address), b))
        return 0;
    // Equal addresses count as not before. A result of 0 can also mean that the two cannot be
    // compared.
    return Comparable(a, b, true) && b.low >= a.low ? 1 : 0;
}
