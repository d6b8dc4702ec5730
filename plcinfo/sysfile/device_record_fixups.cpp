// PLC type 0x49 packs several device kinds into shared codes: the record
// holds the base code and a marker in the low nibble of the word number that
// tells which of the kinds is meant. This side unpacks what a record holds;
// the writer packs with the same markers.
#include "plcinfo/sysfile/device_record.h"
#include "plcinfo/devices/plc_info.h"

namespace {

constexpr BYTE PACKED_PLC_TYPE = 0x49;

// Notations 35 to 42 and their sub-kind: marker nibble value.
BYTE MarkerOf(int notation)
{
    switch (notation) {
    case 35: return 15;
    case 36: return 14;
    case 37: return 13;
    case 38: return 12;
    case 39: return 11;
    case 40: return 10;
    case 41: return 9;
    case 42: return 8;
    case 46: return 2;
    case 47: return 1;
    default: return 0;
    }
}

// Reading, notation 35: the code a marker nibble selects, or the code itself.
BYTE UnpackNotation35(BYTE code, DWORD nibble)
{
    static const BYTE from4[] = {5, 6};                        // nibbles 14, 13
    static const BYTE from7[] = {8, 9, 10, 11, 12};            // 14 .. 10
    static const BYTE from16[] = {17, 18, 19, 20, 21, 22, 23}; // 14 .. 8
    const BYTE* table = nullptr;
    DWORD count = 0;
    if (code == 4)
        table = from4, count = 2;
    else if (code == 7)
        table = from7, count = 5;
    else if (code == 16)
        table = from16, count = 7;
    if (table && nibble <= 14 && 14 - nibble < count)
        return table[14 - nibble];
    return code;
}

bool CodeIn(BYTE code, std::initializer_list<BYTE> codes)
{
    for (BYTE c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

void ApplyRecordFixups(CPlcInfo& info, CDevice& device)
{
    if (info.plcType != PACKED_PLC_TYPE)
        return;
    const BYTE code = device.deviceCode;
    DWORD a = static_cast<DWORD>(device.address);
    switch (info.GetNotation(code)) {
    case 0:
        if (code == 35)
            a &= ~0xF000u;
        break;
    case 33:
        if (code == 2 && ((a >> 16) & 0xFFF) < 3)
            a = (a & 0xFFFF) | (3u << 16);
        else if (code == 13 && ((a >> 16) & 0xFFF) < 7)
            a = (a & 0xFFFF) | (7u << 16);
        break;
    case 34:
        if (code == 3)
            a &= ~0xF0000u;
        break;
    case 35:
        if (CodeIn(code, {4, 7, 16})) {
            device.deviceCode = UnpackNotation35(code, a & 0xF);
            a &= ~0xFFu;
        }
        break;
    case 36:
        if (CodeIn(code, {5, 8, 17, 22, 23}))
            a &= ~0xFFu;
        break;
    case 37:
        if (CodeIn(code, {6, 9, 18}))
            a &= ~0xFFu;
        break;
    case 38:
        if (CodeIn(code, {10, 19}))
            a &= ~0xFFu;
        break;
    case 39:
        if (CodeIn(code, {11, 20}))
            a &= ~0xFFu;
        break;
    case 40:
        if (CodeIn(code, {12, 21}))
            a &= ~0xFFu;
        break;
    case 45:
        if (code == 34 && ((a >> 12) & 0xFFF) < 3)
            a = (a & 0xFFF) + 0x3000;
        else if (code == 45 && ((a >> 12) & 0xFFF) < 7)
            a = (a & 0xFFF) + 0x7000;
        break;
    case 46:
        if ((a & 0xF) == 1) {
            if (code == 36)
                device.deviceCode = 46;
            else if (code == 39)
                device.deviceCode = 47;
            else if (code == 48)
                device.deviceCode = 59;
            a &= ~0xFu;
        }
        break;
    case 47:
        if (CodeIn(code, {46, 47, 58, 59}))
            a &= ~0xFu;
        break;
    default:
        break;
    }
    device.address = static_cast<int>(a);
}

void ApplyBitNibbleMarker(int notation, DWORD& value)
{
    const BYTE marker = MarkerOf(notation);
    if (marker)
        value = (value & ~0xFu) | marker;
}
