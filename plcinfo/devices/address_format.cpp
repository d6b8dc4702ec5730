// Packed addresses as the texts of their notation.
#include "plcinfo/devices/plc_info.h"

#include "plcinfo/devices/address_notation.h"
#include "plcinfo/devices/notation.h"

namespace {

// The compiler does not check these arguments against the format, so callers must pass unsigned
// values for %u and %X.
CString Text(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return text;
}

}  // namespace

// Each case cuts the packed address into its bit fields and prints them in the notation's radixes;
// ParseNotationAddress packs them again, so a change to a field's layout here has to be made there
// too.
CString FormatNotationAddress(DWORD address, int notation)
{
    const unsigned a = address;
    switch (notation) {
    case 0: case 6: case 9: case 13: case 14: case 53: case 55:
        return Text(L"%u", a);
    case 1: case 12: case 19: case 24: case 25: case 26: case 27: case 28: case 58:
        return Text(L"%X", a);
    case 2: case 5:
        return Text(L"%o", a);
    // Decimal above the low four bits, one hex digit for them: 0x12A gives "18A". Below 16 the
    // high part is dropped, not written as 0.
    case 3: case 52: case 56:
        return a < 16 ? Text(L"%X", a) : Text(L"%u%X", a >> 4, a & 0xF);
    // The low part takes two decimal digits, since it can reach 15: 0x25 gives "205".
    case 4: case 20:
        return a < 16 ? Text(L"%u", a) : Text(L"%u%02u", a >> 4, a & 0xF);
    case 7:
        return a < 16 ? Text(L"0-%u", a) : Text(L"%u-%u", a >> 4, a & 0xF);
    case 8:
        return a < 8 ? Text(L"0-%u", a) : Text(L"%u-%u", a >> 3, a & 7);
    // Leading zero fields are dropped, but a zero in the middle must stay: 0x1A5 gives "325" and
    // 0x185 gives "305".
    case 10:
        if ((a >> 7 & 0x1F) != 0)
            return Text(L"%X%u%X", a >> 7 & 0x1F, a >> 4 & 7, a & 0xF);
        if ((a >> 4 & 7) != 0)
            return Text(L"%u%X", a >> 4 & 7, a & 0xF);
        return Text(L"%X", a & 0xF);
    case 11:
        return (a >> 3 & 0x1F) != 0 ? Text(L"%X%u", a >> 3 & 0x1F, a & 7) : Text(L"%u", a & 7);
    // The two lower fields are stored from 0 and written from 1: 1157 is 1, 2 and 5, giving
    // "10306".
    case 15: case 16:
        return Text(L"%u%02u%02u", a >> 10, (a >> 6 & 0xF) + 1, (a & 0x3F) + 1);
    case 17: case 18:
        return Text(L"%u%04u", a >> 13, (a & 0x1FFF) + 1);
    case 21:
        return Text(L"%03X%02u", a >> 8, a & 0xFF);
    case 22:
        return Text(L"%03X%01u", a >> 4, a & 0xF);
    case 23: case 60:
        return Text(L"%X.%01X", a >> 4, a & 0xF);
    // The 12-bit last field is written with four digits, so the text always has eight: 0x1234567
    // gives "12340567".
    case 29:
        return Text(L"%02X%02X%04X", a >> 20 & 0xFF, a >> 12 & 0xFF, a & 0xFFF);
    case 30:
        return Text(L"%02X%02X%04X-%1X", a >> 24, a >> 16 & 0xFF, a >> 4 & 0xFFF, a & 0xF);
    case 31:
        return Text(L"%u.%02u", a >> 4, a & 0xF);
    case 32:
        return Text(L"%u.%u/%u", a >> 16 & 0xFFF, a >> 4 & 0xFFF, a & 0xF);
    case 33:
        return Text(L"%u:%u/%u", a >> 16 & 0xFFF, a >> 4 & 0xFFF, a & 0xF);
    case 34:
        return Text(L"%u/%u", a >> 4 & 0xFFF, a & 0xF);
    case 43:
        return Text(L"%u:%u/%u", a >> 20, a >> 8 & 0xFFF, a & 0xFF);
    case 44:
        return Text(L"%u.%u", a >> 12 & 0xFFF, a & 0xFFF);
    case 45:
        return Text(L"%u:%u", a >> 12 & 0xFFF, a & 0xFFF);
    // The low four bits have no place in this text: 0x20030 gives "2:3".
    case 46: case 47:
        return Text(L"%u:%u", a >> 16 & 0xFFF, a >> 4 & 0xFFF);
    case 49:
        return Text(L"%X:%u.%u", a >> 24, a >> 4 & 0xFFFFF, a & 0xF);
    case 50:
        return Text(L"%X:%u", a >> 20 & 0xFF, a & 0xFFFFF);
    case 51:
        return Text(L"%u-%01X", a >> 4, a & 0xF);
    case 54: case 57:
        return Text(L"%u.%01X", a >> 4, a & 0xF);
    case 59:
        return Text(L"%X%01X", a >> 4, a & 0xF);
    default:
        // The low eight bits are not written: 0x200300 gives "2:3".
        if (notation >= 35 && notation <= 42)
            return Text(L"%u:%u", a >> 20, a >> 8 & 0xFFF);
        return CString();  // 48 and unknown notations
    }
}

CString PadAddressText(CString text, int digits, BYTE bit)
{
    // Padding comes before the bit suffix, which therefore does not count towards the width: "1F"
    // with 4 digits and bit 10 becomes "001F-A". Longer texts are never cut.
    if (digits > 0 && text.GetLength() < digits)
        text.insert(0, static_cast<size_t>(digits - text.GetLength()), L'0');
    if (bit <= 15)
        text += Text(L"-%X", static_cast<unsigned>(bit));
    return text;
}

// The caller chooses the notation, but the width still comes from the device's kind; an unknown
// kind gets no padding.
CString CPlcInfo::FormatDeviceAddress(CDevice device, int notation) const
{
    const DeviceKindEntry* kind = FindKind(device.deviceCode);
    return PadAddressText(FormatNotationAddress(static_cast<DWORD>(device.address), notation),
                          kind ? kind->digits : 0, device.bit);
}

// Uses the kind's own notation, so an unknown code gives an empty text.
CString CPlcInfo::GetAddressText(CDevice device) const
{
    const DeviceKindEntry* kind = FindKind(device.deviceCode);
    return kind ? FormatDeviceAddress(device, kind->notation) : CString();
}

CString CPlcInfo::FormatPbNumber(const CDevice& device)
{
    return device.pbNumber == NO_PB_NUMBER ? CString() : Text(L"%u", static_cast<unsigned>(device.pbNumber));
}

CString CPlcInfo::FormatSNumber(const CDevice& device)
{
    return device.sNumber == NO_S_NUMBER ? CString() : Text(L"%u", static_cast<unsigned>(device.sNumber));
}

// Empty when the notation has no such number or the device carries none, so the result can be put
// in front of an address without a test. Number 3 gives pbName followed by "3_".
CString CPlcInfo::FormatPbPrefix(const CDevice& device, int notation) const
{
    if (!IsPbNotationNumber(notation) || device.pbNumber == NO_PB_NUMBER)
        return CString();
    return pbName + FormatPbNumber(device) + L"_";
}

// Same rule as FormatPbPrefix, but closed by a colon: number 12 gives sName followed by "12:".
CString CPlcInfo::FormatSPrefix(const CDevice& device, int notation) const
{
    if (!IsSNotationNumber(notation) || device.sNumber == NO_S_NUMBER)
        return CString();
    return sName + FormatSNumber(device) + L":";
}
