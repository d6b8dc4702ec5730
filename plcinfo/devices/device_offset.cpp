// Moving a device by a count in the mixed-radix numbering of its kind.
#include "plcinfo/devices/device.h"
#include "plcinfo/devices/plc_info.h"

namespace {

// Fields of bit addresses on bit devices, lowest first, 0-terminated.
const DWORD* BitFieldMasks(int notation)
{
    // The tables are static because callers keep a pointer into them after the return.
    static const DWORD n21[] = {0xFF, 0xF00, 0xF000, 0xFFFF0000, 0};
    static const DWORD n22[] = {0xF, 0xF0, 0xF00, 0xFFFFF000, 0};
    static const DWORD n23[] = {0xF, 0xFFFFFFF0, 0};
    static const DWORD n24[] = {0xFFF, 0xF000, 0xFFFF0000, 0};
    static const DWORD n25[] = {0xFF, 0xF00, 0xFFFFF000, 0};
    static const DWORD n26[] = {0xFFFF, 0xFFFF0000, 0};
    static const DWORD n27[] = {0xFFF, 0xFFFFF000, 0};
    static const DWORD n29[] = {0xFFF, 0xFF000, 0xFF00000, 0};
    static const DWORD n30[] = {0xF, 0xFFF0, 0xFF0000, 0xFF000000, 0};
    static const DWORD n32[] = {0xF, 0xFFF0, 0xFFF0000, 0xF0000000, 0};
    // The low 8 bits never move.
    static const DWORD n35[] = {0xFFF00, 0xFFF00000, 0};
    static const DWORD n43[] = {0xFF, 0xFFF00, 0xFFF00000, 0};
    switch (notation) {
    case 21: return n21;
    case 22: return n22;
    case 23: case 28: case 31: return n23;
    case 24: return n24;
    case 25: return n25;
    case 26: return n26;
    case 27: return n27;
    case 29: return n29;
    case 30: return n30;
    case 32: case 33: case 34: return n32;
    case 43: return n43;
    // Notations 35 to 42 share one table; nullptr tells the caller to add to the address as one
    // plain number.
    default: return notation >= 35 && notation <= 42 ? n35 : nullptr;
    }
}

// Fields of word amounts and address units.
const DWORD* WordFieldMasks(int notation)
{
    static const DWORD n22[] = {0xF, 0xF0, 0xF00, 0xFFFFF000, 0};
    static const DWORD n25[] = {0xFF, 0xF00, 0xFFFFF000, 0};
    static const DWORD n27[] = {0xFFF, 0xFFFFF000, 0};
    static const DWORD n29[] = {0xFFF, 0xFF000, 0xFF00000, 0};
    static const DWORD n44[] = {0xFFF, 0xFFF000, 0xFF000000, 0};
    // The low 4 bits belong to no field here, so they keep their value.
    static const DWORD n46[] = {0xFFF0, 0xFFF0000, 0xF0000000, 0};
    switch (notation) {
    case 22: return n22;
    case 25: return n25;
    case 27: return n27;
    case 29: return n29;
    case 44: case 45: return n44;
    case 46: case 47: return n46;
    default: return nullptr;
    }
}

}  // namespace

// Splits the count into a part for bit and a part for address, then adds by fields or as a plain
// number. The result is what the last field could not absorb when masks are used, and otherwise
// the amount added to address.
int CDevice::OffsetDeviceAddress(const CPlcInfo& info, int count, int selector)
{
    const int notation = info.GetNotation(deviceCode);
    const DWORD first = info.GetMinAddress(deviceCode);
    const DWORD last = info.GetMaxAddress(deviceCode);

    // On a bit device the address itself counts bits, so bit stays untouched.
    if (selector == 1 && info.IsBitDevice(deviceCode)) {
        // Under notation 23 with first 0 and last 0xFF7, 0x17 plus 1 becomes 0x20: the low field
        // wraps after 7 and carries.
        if (const DWORD* masks = BitFieldMasks(notation))
            return static_cast<int>(AddToAddressFields(count, first, last, masks));
        address = static_cast<int>(static_cast<DWORD>(address) + static_cast<DWORD>(count));
        return count;
    }

    int amount = count;
    if (selector == 1 || selector == 2) {
        // bit holds a bit number (16 to a word) or a quarter (4 to a unit);
        // a device without one counts from 0.
        const int perUnit = selector == 1 ? 16 : 4;
        // NO_BIT is 255 and fails this comparison, as does a bit number too large for a quarter.
        const int start = bit < perUnit ? bit : 0;
        // The remainder takes the sign of count, so t is off by less than one unit and a single
        // correction is enough. For bit 3 and count -5 with selector 1, t is -2, which becomes bit
        // 14 with carry -1, and amount is -1.
        int t = start + count % perUnit;
        int carry = 0;
        if (t >= perUnit) {
            t -= perUnit;
            carry = 1;
        } else if (t < 0) {
            t += perUnit;
            carry = -1;
        }
        bit = static_cast<BYTE>(t);
        amount = count / perUnit + carry;
        if (!WordFieldMasks(notation)) {
            // Without word fields the amount has to be converted into address units first; the
            // DWORD arithmetic lets a negative move wrap to the right result.
            const int units = static_cast<int>(info.WordsToAddressUnits(deviceCode, static_cast<DWORD>(amount)));
            address = static_cast<int>(static_cast<DWORD>(address) + static_cast<DWORD>(units));
            return units;
        }
    }
    // Reached with the plain count for other selectors, and with whole units once bit has been
    // settled.
    if (const DWORD* masks = WordFieldMasks(notation))
        return static_cast<int>(AddToAddressFields(amount, first, last, masks));
    address = static_cast<int>(static_cast<DWORD>(address) + static_cast<DWORD>(amount));
    return amount;
}
