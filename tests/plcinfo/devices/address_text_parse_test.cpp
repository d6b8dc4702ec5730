/*
 * Checks how address texts turn into a packed address and a bit, which texts are refused and with
 * which code, and how addresses are limited to a kind's range. Tables of accepted and refused
 * texts go through both CPlcInfo::ParseAddressText and the byte form of ParseNotationAddress,
 * which must agree. Further tests cover outputs after a failure, the choice of notation by unit
 * and device code, and the separate PB and S numbers. The last ones cover clamping and the masks
 * that split an address into fields. A result of 0 means success and negative values tell the
 * kinds of failure apart.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "plc_info_fixture.h"
#include "plcinfo/devices/address_notation.h"
#include "plcinfo/devices/plc_info.h"

namespace {

struct ParseCase {
    int notation;
    const wchar_t* text;
    // 0 for success, -1 for a text the notation cannot read, and -100 to -104 for a number that
    // reads well but is not aligned as the notation demands.
    int result;
    DWORD address;  // checked when result is 0
    // Checked under the same condition as the address; 255 when the text names no bit.
    BYTE bit;
};

// Characters outside ASCII become '?', so the failure message stays plain whatever the text holds.
std::string Describe(const ParseCase& c)
{
    std::string text;
    for (const wchar_t* p = c.text; *p; ++p)
        text += static_cast<char>(*p < 128 ? *p : '?');
    return "notation " + std::to_string(c.notation) + " text '" + text + "'";
}

void Check(const CPlcInfo& info, const ParseCase& c)
{
    // No accepted row expects 0xDEAD or bit 0, so a parse that reports success without writing its
    // outputs fails here.
    DWORD address = 0xDEAD;
    BYTE bit = 0;
    const int result = info.ParseAddressText(c.text, 0, address, bit, c.notation);
    EXPECT_EQ(result, c.result) << Describe(c);
    // Outputs are compared when both results are 0. The zeros in the refused rows are therefore
    // fillers, not expected values.
    if (result == 0 && c.result == 0) {
        EXPECT_EQ(address, c.address) << Describe(c) << std::hex << " got 0x" << address;
        EXPECT_EQ(bit, c.bit) << Describe(c);
    }
}

// The byte form must read every text as the wide form reads the text of
// the same characters: it takes bare numbers a shorter way.
void CheckBytes(const ParseCase& c)
{
    std::string bytes;
    // Narrowing loses nothing as long as the tables hold ASCII texts; a wider character would
    // reach the byte form as a different one.
    for (const wchar_t* p = c.text; *p; ++p)
        bytes += static_cast<char>(*p);
    DWORD address = 0xDEAD;
    BYTE bit = 0;
    // This call goes straight to the parser with unit number 0, so no CPlcInfo takes part.
    const int result = ParseNotationAddress(bytes, c.notation, 0, address, bit);
    EXPECT_EQ(result, c.result) << "bytes, " << Describe(c);
    if (result == 0 && c.result == 0) {
        EXPECT_EQ(address, c.address) << "bytes, " << Describe(c);
        EXPECT_EQ(bit, c.bit) << "bytes, " << Describe(c);
    }
}

TEST(AddressTextParse, Accepted)
{
    // The fields are converted one by one and packed side by side. In notation 33, 12:345/6 gives
    // 0xC, 0x159 and 6, hence 0xC1596. In notation 15 the parts count from 1, so 20406 packs 2, 3
    // and 5. In notation 43, 263 after the slash is 0x107 and leaves 7. An empty number reads as 0
    // in notation 0, which is why "-5" is address 0 with bit 5.
    const ParseCase cases[] = {
        {0, L"100", 0, 100, 255},        {0, L"", 0, 0, 255},             {0, L"100-F", 0, 100, 15},
        {0, L"  42", 0, 42, 255},        {0, L"4294967295", 0, 0xFFFFFFFF, 255},
        {1, L"1f", 0, 0x1F, 255},        {2, L"777", 0, 0777, 255},       {3, L"F", 0, 0xF, 255},
        {3, L"1F", 0, 0x1F, 255},        {3, L"183", 0, 0x123, 255},      {4, L"205", 0, 0x25, 255},
        {4, L"5", 0, 5, 255},            {4, L"0005", 0, 5, 255},         {5, L"20", 0, 16, 255},
        {7, L"12-3", 0, 0xC3, 255},      {8, L"1-1", 0, 9, 255},          {9, L"10", 0, 10, 255},
        {10, L"100", 0, 0x80, 255},      {10, L"35", 0, 0x35, 255},       {10, L"5", 0, 5, 255},
        {11, L"1F7", 0, 0xFF, 255},      {12, L"1A0", 0, 0x1A0, 255},     {13, L"17", 0, 17, 255},
        {15, L"10101", 0, 1024, 255},    {15, L"20406", 0, (2 << 10) | (3 << 6) | 5, 255},
        {16, L"0217", 0, 0x50, 255},     {17, L"8192", 0, 8191, 255},     {17, L"71", 0, 70, 255},
        {18, L"17", 0, 16, 255},         {20, L"1200", 0, 0xC0, 255},     {21, L"01A07", 0, 0x1A07, 255},
        {22, L"01A7", 0, 0x1A7, 255},    {23, L"1F.3", 0, 0x1F3, 255},    {23, L"1F.3-A", 0, 0x1F3, 10},
        {29, L"1000123", 0, 0x100123, 255},
        {30, L"12340567-8", 0, 0x12345678, 255},
        {31, L"12.05", 0, 0xC5, 255},    {32, L"12.345/6", 0, 0x000C1596, 255},
        {33, L"12:345/6", 0, 0xC1596, 255},
        {34, L"345/6", 0, 0x1596, 255},  {35, L"3:5", 0, 0x00300500, 255}, {42, L"3:5-2", 0, 0x00300500, 2},
        {43, L"3:5/7", 0, 0x00300507, 255},
        {43, L"3:5/263", 0, 0x00300507, 255},  // the part after "/" keeps its low byte
        {44, L"3.4", 0, 0x3004, 255},    {45, L"3:4", 0, 0x3004, 255},    {46, L"3:4", 0, 0x30040, 255},
        {48, L"anything", 0, 0, 255},    {48, L"x-3", 0, 0, 3},           {0, L"-5", 0, 0, 5},
        {49, L"1A:123.4", 0, 0x1A0007B4, 255},
        {50, L"1A:1234", 0, 0x01A004D2, 255},
        {51, L"12-A", 0, 0xCA, 255},     {52, L"12F", 0, 0xCF, 255},     {53, L"468", 0, 468, 255},
        {54, L"12.F", 0, 0xCF, 255},     {55, L"7", 0, 7, 255},           {56, L"3A", 0, 0x3A, 255},
        {57, L"12.1", 0, 0xC1, 255},     {58, L"FF", 0, 0xFF, 255},       {59, L"12F", 0, 0x12F, 255},
        {60, L"12.F", 0, 0x12F, 255},    {61, L"whatever", 0, 0, 255},
        // bare numbers at the edge of eight digits
        {1, L"FFFFFFFF", 0, 0xFFFFFFFF, 255}, {1, L"0FFFFFFFF", 0, 0xFFFFFFFF, 255},
        {0, L"99999999", 0, 99999999, 255}, {0, L"999999999", 0, 999999999, 255},
        {2, L"77777777", 0, 077777777, 255}, {12, L"fff0", 0, 0xFFF0, 255},
    };
    CPlcInfo info;
    for (const ParseCase& c : cases) {
        Check(info, c);
        CheckBytes(c);
    }
}

TEST(AddressTextParse, Refused)
{
    // Several limits come from the width of the packed field. 268435456 is 2 to the 28th, so it no
    // longer fits once four bits are added below it, and 1048576 is one more than the 20-bit field
    // of notation 49 holds. Alignment is a separate failure with its own code: octal 21 is 17, not
    // a multiple of 16, so notation 5 returns -102, while 20 is accepted as 16. Notation 13 is
    // shifted by one: it accepts 17 and refuses 16.
    const ParseCase cases[] = {
        // number parts
        {0, L"1A", -1, 0, 0},            {0, L"100-10", -1, 0, 0},        {0, L"100-+5", -1, 0, 0},
        {0, L"+5", -1, 0, 0},            {0, L"4294967296", -1, 0, 0},    {0, L"99999999999999999999", -1, 0, 0},
        {0, L"1 2", -1, 0, 0},           {0, L"   ", -1, 0, 0},            {2, L"8", -1, 0, 0},
        // signs inside a number part never reach the address
        {7, L"12--3", -1, 0, 0},         {0, L"100--2", -1, 0, 0},        {7, L"12-+3", -1, 0, 0},
        // separators
        {7, L"12", -1, 0, 0},            {7, L"12-16", -1, 0, 0},         {8, L"1-8", -1, 0, 0},
        {30, L"12340567", -1, 0, 0},     {0, L"1.2", -1, 0, 0},            {23, L"1F", -1, 0, 0},
        {0, L"1:2", -1, 0, 0},           {33, L"12", -1, 0, 0},            {33, L"12:345", -1, 0, 0},
        {32, L"12.345", -1, 0, 0},       {34, L"345", -1, 0, 0},           {0, L"1/2", -1, 0, 0},
        {49, L"1A123.4", -1, 0, 0},      {50, L"1234", -1, 0, 0},
        // limits
        {3, L"1G", -1, 0, 0},            {4, L"216", -1, 0, 0},            {10, L"81", -1, 0, 0},
        {10, L"1G0", -1, 0, 0},          {11, L"18", -1, 0, 0},            {15, L"0101", -1, 0, 0},
        {15, L"1700", -1, 0, 0},         {15, L"01", -1, 0, 0},            {15, L"80101", -1, 0, 0},
        {15, L"0265", -1, 0, 0},         {16, L"0218", -1, 0, 0},          {17, L"0", -1, 0, 0},
        {17, L"8193", -1, 0, 0},         {17, L"", -1, 0, 0},              {18, L"18", -1, 0, 0},
        {18, L"8193", -1, 0, 0},         {20, L"1201", -1, 0, 0},          {22, L"1A", -1, 0, 0},
        {29, L"1234", -1, 0, 0},         {29, L"", -1, 0, 0},              {29, L"100000123", -1, 0, 0},
        {31, L"1.16", -1, 0, 0},         {32, L"1.4096/1", -1, 0, 0},      {35, L"4096:1", -1, 0, 0},
        {35, L"1:4096", -1, 0, 0},       {44, L"1.4096", -1, 0, 0},        {49, L"1:1048576.1", -1, 0, 0},
        {7, L"268435456-1", -1, 0, 0},   {23, L"10000000.1", -1, 0, 0},    {3, L"268435456F", -1, 0, 0},
        // alignment
        {5, L"21", -102, 0, 0},          {6, L"17", -101, 0, 0},           {12, L"11", -100, 0, 0},
        {9, L"3", -103, 0, 0},           {13, L"16", -104, 0, 0},
        {1, L"100000000", -1, 0, 0},     {1, L"FFFFFFFFF", -1, 0, 0},     {2, L"9", -1, 0, 0},
        {1, L"1G", -1, 0, 0},            {0, L"12 ", -1, 0, 0},
    };
    CPlcInfo info;
    for (const ParseCase& c : cases) {
        Check(info, c);
        CheckBytes(c);
    }
}

TEST(AddressTextParse, BytesReadAsTheirCharacters)
{
    // Every notation, with texts near the short way's edges: both forms
    // give the same result and leave the same outputs, failures included.
    const char* const texts[] = {"", "0", "7", "8", "9", "A", "f", "G", "17", "20", "1F", "fff0", "99999999",
                                 "999999999", "FFFFFFFF", "100000000", " 5", "5 ", "+5", "-5", "12-3", "1.2",
                                 "3:5", "5/6", "1\xB2", "\xFF", "12(E2:X)", "0000000000001", "123456789012345678901234567890123456"};
    // Goes beyond notation 60, so the two forms must also agree on the values up to 63.
    for (int notation = 0; notation < 64; ++notation) {
        for (const char* text : texts) {
            std::wstring wide;
            // Plain char may be signed; without the step through unsigned char, byte 0xFF would
            // widen to 0xFFFF and the two forms would read different texts.
            for (const char* p = text; *p; ++p)
                wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
            // The unit number changes what a colon means, as in 12(E2:X), so both cases are
            // compared.
            for (int unit = 0; unit < 2; ++unit) {
                // The starting values differ between the two forms, so an output that neither form
                // writes shows up as a mismatch. Both must therefore set address and bit on
                // failure too.
                DWORD wideAddress = 0xDEAD, byteAddress = 0xBEEF;
                BYTE wideBit = 1, byteBit = 2;
                const int wideResult = ParseNotationAddress(wide, notation, unit, wideAddress, wideBit);
                // The string_view selects the byte form of the parser.
                const int byteResult = ParseNotationAddress(std::string_view(text), notation, unit, byteAddress, byteBit);
                EXPECT_EQ(wideResult, byteResult) << "notation " << notation << " text '" << text << "'";
                EXPECT_EQ(wideAddress, byteAddress) << "notation " << notation << " text '" << text << "'";
                EXPECT_EQ(wideBit, byteBit) << "notation " << notation << " text '" << text << "'";
            }
        }
    }
}

// Callers can rely on the outputs being set after a failure. A device code without a kind gives
// -6, address 0 and no bit.
TEST(AddressTextParse, OutputsOnFailure)
{
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"D", 0, 0, 100)};
    DWORD address = 7;
    BYTE bit = 7;
    // No kind: still defined outputs.
    EXPECT_EQ(info.ParseAddress(L"12", 9, address, bit), -6);
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(bit, 255);
    // What was read before the failure stays.
    EXPECT_EQ(info.ParseAddressText(L"1A-3", 0, address, bit, 0), -1);
    // The bit suffix is read although the number before it fails: 1A is no decimal number, yet the
    // 3 after the dash is kept.
    EXPECT_EQ(bit, 3);
    EXPECT_EQ(info.ParseAddress(L"12-1", 1, address, bit), 0);
    EXPECT_EQ(address, 12u);
    EXPECT_EQ(bit, 1);
}

// On unit 1 a colon inside the parentheses does not count as a separator, and the text in them
// adds nothing to the address. A bare colon as in 100:2 is still refused there, and unit 0 refuses
// both the parentheses and their colon.
TEST(AddressTextParse, StationColonOnFurtherUnits)
{
    CPlcInfo unit;
    unit.unitNumber = 1;
    DWORD address = 0;
    BYTE bit = 0;
    EXPECT_EQ(unit.ParseAddressText(L"100(E2:NAME)", 0, address, bit, 0), 0);
    EXPECT_EQ(address, 100u);
    EXPECT_EQ(unit.ParseAddressText(L"100:2", 0, address, bit, 0), -1);
    CPlcInfo unit0;
    EXPECT_EQ(unit0.ParseAddressText(L"100(E2:NAME)", 0, address, bit, 0), -1);
}

// The same device code can have a different notation on each unit. Code 1 is decimal on the
// display's own list and hexadecimal on the further unit, so 1F is valid or not depending on
// plcUnit.
TEST(AddressTextParse, DeviceForms)
{
    auto display = std::make_unique<CPlcInfo>();
    display->deviceKinds = {MakeKind(1, 2, L"D", 0, 0, 100)};
    display->units.push_back(MakeUnit(1, 5));
    display->units[0]->deviceKinds = {MakeKind(1, 2, L"D", 1, 0, 100)};

    CDevice device = MakeDevice(1, 0, 1);
    EXPECT_EQ(display->ParseDeviceAddress(L"1F-2", device), 0);
    EXPECT_EQ(device.address, 0x1F);
    EXPECT_EQ(device.bit, 2);
    // Now the display's own kind applies, and its decimal notation refuses the F.
    device.plcUnit = 0;
    EXPECT_EQ(display->ParseDeviceAddress(L"1F", device), -1);
    device.deviceCode = 9;
    EXPECT_EQ(display->ParseDeviceAddress(L"1", device), -6);
    // The notation is given directly here, so the unlisted code 9 does not matter; octal 17 is 15.
    EXPECT_EQ(display->ParseDeviceAddressAs(L"17", device, 2), 0);
    EXPECT_EQ(device.address, 15);
}

// PB and S numbers are checked against pbsFirst and pbsLast of the kind: -1 means the text is no
// number, -2 that it is out of range. The check must come before the value is narrowed to its
// field, since 65537 would become 1 in 16 bits and 257 would become 1 in 8 bits. Kind 2 has a
// notation without such a number, so even 12x gives 0 and nothing is stored.
TEST(AddressTextParse, PbAndSNumbers)
{
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"D", 53, 0, 100), MakeKind(2, 2, L"E", 0, 0, 100),
                        MakeKind(3, 2, L"F", 55, 0, 100)};
    info.deviceKinds[0].pbsFirst = 1;
    info.deviceKinds[0].pbsLast = 468;
    info.deviceKinds[2].pbsFirst = 1;
    info.deviceKinds[2].pbsLast = 16;

    struct {
        BYTE code;
        const wchar_t* text;
        int result;
        int stored;  // pbNumber or sNumber afterwards
    } cases[] = {
        {1, L"468", 0, 468}, {1, L"469", -2, 0xFFFF}, {1, L"0", -2, 0xFFFF}, {1, L"12x", -1, 0xFFFF},
        {1, L"", -1, 0xFFFF}, {1, L"-3", -1, 0xFFFF},
        {1, L"65537", -2, 0xFFFF},  // not PB 1
        {1, L"99999999999", -2, 0xFFFF}, {2, L"12x", 0, 0xFFFF},
        {3, L"16", 0, 16}, {3, L"257", -2, 255}, {3, L"17", -2, 255},
    };
    for (const auto& c : cases) {
        // A new device for each row starts with 0xFFFF and 255, the values for "no number", and a
        // refused text must leave it with them.
        CDevice device = MakeDevice(c.code, 0);
        const int result = c.code == 3 ? info.SetSNumberText(device, c.text) : info.SetPbNumberText(device, c.text);
        EXPECT_EQ(result, c.result) << int(c.code) << " " << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(c.code == 3 ? device.sNumber : device.pbNumber, c.stored)
            << int(c.code) << " " << testing::PrintToString(std::wstring(c.text));
    }
}

struct ClampCase {
    const char* what;
    BYTE code;
    DWORD address;
    // Length of the run that starts at the address; 0 limits the address alone.
    DWORD count;
    DWORD expected;
};

// The latest start is the last address less the run: 99 - 10 = 89. Where a notation packs several
// fields, each is limited by itself, so 0x5121 becomes 0x3121 and the lower digits stay. The run
// is scaled by the notation's step: one unit of notation 12 is 16 addresses, which moves 0xF0 to
// 0xE0, and three units of notation 35 are 0x300, which moves the start to 0x00300200.
TEST(AddressTextParse, ClampAddressToRange)
{
    CPlcInfo info;
    info.plcType = 0x20;
    info.deviceKinds = {
        MakeKind(1, 2, L"D", 0, 0, 99),
        MakeKind(2, 2, L"W", 22, 0x0010, 0x3FF9),
        MakeKind(3, 2, L"S", 35, 0x00100000, 0x00300500),
        MakeKind(0x8A, 2, L"E", 0, 0, 999),
        MakeKind(5, 2, L"R", 12, 0x10, 0xF0),
        MakeKind(6, 2, L"F", 0, 10, 15),
    };
    const ClampCase cases[] = {
        {"plain run past the end", 1, 95, 10, 89},
        {"plain inside", 1, 50, 10, 50},
        {"plain no count", 1, 150, 0, 99},
        {"plain below", 6, 3, 0, 10},
        // A run longer than the kind starts at its first address, never wraps.
        {"run that cannot fit", 6, 12, 20, 10},
        {"run longer than every address", 1, 5, 0xFFFFFFFF, 0},
        {"bit units", 5, 0xF0, 1, 0xE0},
        {"fields: low field run", 2, 0x0127, 5, 0x0124},
        {"fields: upper above the last", 2, 0x5121, 0, 0x3121},
        {"fields: below the first", 2, 0x0005, 0, 0x0015},
        {"fields: run longer than the field", 2, 0x0125, 20, 0x0120},
        {"35: raised to the first", 3, 0x00000010, 0, 0x00100000},
        {"35: run in steps of 256", 3, 0x00300400, 3, 0x00300200},
        {"16-bit part stays below 200", 0x8A, 190, 20, 179},
        {"32-bit part", 0x8A, 250, 20, 250},
    };
    for (const ClampCase& c : cases) {
        // Works on a copy because the address is limited in place.
        DWORD address = c.address;
        info.ClampAddressToRange(c.code, address, c.count);
        EXPECT_EQ(address, c.expected) << c.what << std::hex << " got 0x" << address;
    }
    // The device form takes the kind from the device and returns the limited address instead of
    // changing its argument.
    EXPECT_EQ(info.ClampDeviceAddress(MakeDevice(1, 0), 150), 99u);
}

// The masks run from the lowest field up and a zero mask ends the list, so an array of four holds
// three fields and the end mark.
TEST(AddressTextParse, FieldMasks)
{
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"A", 38, 0, 0), MakeKind(2, 2, L"B", 49, 0, 0), MakeKind(3, 2, L"C", 7, 0, 0)};
    DWORD masks[4];
    info.GetAddressFieldMasks(1, masks);
    // Notation 38 writes 0x12345600 as 291:1110: 0x123 lies under the third mask and 0x456 under
    // the second. Bits 4 to 7 belong to no field.
    EXPECT_EQ(masks[0], 0xFu);
    EXPECT_EQ(masks[1], 0xFFF00u);
    EXPECT_EQ(masks[2], 0xFFF00000u);
    EXPECT_EQ(masks[3], 0u);
    info.GetAddressFieldMasks(2, masks);
    EXPECT_EQ(masks[1], 0xFFFFF0u);
    info.GetAddressFieldMasks(3, masks);
    // Notation 7 is not split for this purpose: one mask covers the whole address.
    EXPECT_EQ(masks[0], 0xFFFFFFFFu);
    EXPECT_EQ(masks[1], 0u);
    // An unlisted code gets the same full mask, so a caller can treat it as a plain number.
    info.GetAddressFieldMasks(9, masks);
    EXPECT_EQ(masks[0], 0xFFFFFFFFu);
}

}  // namespace
