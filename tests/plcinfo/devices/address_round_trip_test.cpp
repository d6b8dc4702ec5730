/*
 * Writes packed device addresses as text and reads them back, so that GetAddressText and
 * ParseAddress stay inverses of each other. The table has at least one address for each notation
 * from 0 to 60, and the first test takes a row plain, then zero-padded, then with a bit suffix
 * where the notation allows one. The second test pins down output at the limits, such as notations
 * that write no address and a bit number above 15. Both tests fill a CPlcInfo with hand-made
 * kinds, and a device finds its notation through its device code.
 */
#include <gtest/gtest.h>

#include "plc_info_fixture.h"
#include "plcinfo/devices/plc_info.h"

namespace {

// One address in both forms. Notation 3 writes 0x12F as 18F: the last hex digit stays and the 0x12
// before it becomes decimal 18. Notation 17 counts from 1, so 99 is written 00100.
struct RoundTripCase {
    int notation;
    DWORD address;
    const wchar_t* text;  // without bit, digits 0
};

// One packed address in range per notation, its text, and back.
const RoundTripCase ROUND_TRIPS[] = {
    {0, 1234, L"1234"},            {1, 0x1AF, L"1AF"},             {2, 0777, L"777"},
    {3, 0x12F, L"18F"},            {3, 0xF, L"F"},                 {4, 0x25, L"205"},
    {4, 0x5, L"5"},                {5, 0x120, L"440"},             {6, 0x30, L"48"},
    {7, 0x1C, L"1-12"},            {7, 0xC, L"0-12"},              {8, 9, L"1-1"},
    {8, 7, L"0-7"},                {9, 20, L"20"},                 {10, 0x80, L"100"},
    {10, 0x35, L"35"},             {10, 0x5, L"5"},                {10, 0x1F5, L"375"},
    {11, 0xFF, L"1F7"},            {11, 0x5, L"5"},                {12, 0x1A0, L"1A0"},
    {13, 0x31, L"49"},             {14, 77, L"77"},                {15, (2 << 10) | (3 << 6) | 5, L"20406"},
    {15, (1 << 6) | 0, L"00201"},  {16, (1 << 10) | 16, L"10117"}, {17, (3 << 13) | 100, L"30101"},
    {17, 99, L"00100"},            {18, (1 << 13) | 32, L"10033"}, {19, 0xABC, L"ABC"},
    {20, 0x120, L"1800"},          {21, 0x1A07, L"01A07"},         {22, 0x1A7, L"01A7"},
    {23, 0x1F3, L"1F.3"},          {24, 0x12345, L"12345"},        {25, 0x2FF, L"2FF"},
    {26, 0x10000, L"10000"},       {27, 0xFFF, L"FFF"},            {28, 0xA, L"A"},
    {29, 0x100123, L"01000123"},   {30, 0x12345678, L"12340567-8"}, {31, 0xC5, L"12.05"},
    {32, 0xC1596, L"12.345/6"},    {33, 0xC1596, L"12:345/6"},     {34, 0x1596, L"345/6"},
    {35, 0x00300500, L"3:5"},      {36, 0x00100000, L"1:0"},       {37, 0x00200100, L"2:1"},
    {38, 0x12345600, L"291:1110"}, {39, 0x00300500, L"3:5"},       {40, 0x00300500, L"3:5"},
    {41, 0x00300500, L"3:5"},      {42, 0xFFFFFF00, L"4095:4095"}, {43, 0x00300507, L"3:5/7"},
    {44, 0x3004, L"3.4"},          {45, 0x3004, L"3:4"},           {46, 0x30040, L"3:4"},
    {47, 0x0FFFFFF0, L"4095:4095"}, {48, 0, L""},                  {49, 0x1A0007B4, L"1A:123.4"},
    {50, 0x01A004D2, L"1A:1234"},  {51, 0xCA, L"12-A"},            {52, 0x12F, L"18F"},
    {53, 468, L"468"},             {54, 0xCF, L"12.F"},            {55, 7, L"7"},
    {56, 0x3A, L"3A"},             {57, 0xC1, L"12.1"},            {58, 0xFF, L"FF"},
    {59, 0x12F, L"12F"},           {60, 0x12F, L"12.F"},
};

// The notations whose low part follows a "-": a bit suffix cannot follow.
bool DashTakesLowPart(int notation) { return notation == 7 || notation == 8 || notation == 30 || notation == 51; }

TEST(AddressRoundTrip, EveryNotation)
{
    // Indexed directly by a row's notation, so rows must stay within 0 to 60. A higher notation
    // needs a longer array and a higher bound in the last loop.
    bool seen[61] = {};
    for (const RoundTripCase& c : ROUND_TRIPS) {
        seen[c.notation] = true;
        CPlcInfo info;
        // The range spans every DWORD, so no row's address lies outside the kind.
        info.deviceKinds = {MakeKind(1, 3, L"K", static_cast<BYTE>(c.notation), 0, 0xFFFFFFFF)};
        const std::string what = "notation " + std::to_string(c.notation) + " address " + std::to_string(c.address);

        CDevice device = MakeDevice(1, static_cast<int>(c.address));
        const CString text = info.GetAddressText(device);
        EXPECT_EQ(text, c.text) << what;
        DWORD address = 0;
        // 255 stands for "no bit"; starting from 0 shows that the parse itself sets it.
        BYTE bit = 0;
        EXPECT_EQ(info.ParseAddress(text, 1, address, bit), 0) << what;
        EXPECT_EQ(address, c.address) << what;
        EXPECT_EQ(bit, 255) << what;

        // Zero padding to the kind's digits reads back the same.
        info.deviceKinds[0].digits = 12;
        // The longest text in the table has ten characters, so the padded text is 12 long in each
        // row.
        const CString padded = info.GetAddressText(device);
        EXPECT_EQ(padded.size(), c.notation == 48 ? 12u : std::max<size_t>(12, text.size())) << what;
        EXPECT_EQ(info.ParseAddress(padded, 1, address, bit), 0) << what << " padded";
        EXPECT_EQ(address, c.address) << what << " padded";
        // Padding goes off again because the text with a bit is compared with the unpadded one.
        info.deviceKinds[0].digits = 0;

        // The skip comes after the plain and padded checks, so these notations still get both.
        if (DashTakesLowPart(c.notation))
            continue;
        // A bit is written as one hex digit, so address 1234 with bit 10 becomes 1234-A.
        device.bit = 10;
        const CString withBit = info.GetAddressText(device);
        EXPECT_EQ(withBit, text + L"-A") << what;
        EXPECT_EQ(info.ParseAddress(withBit, 1, address, bit), 0) << what << " with bit";
        EXPECT_EQ(address, c.address) << what << " with bit";
        EXPECT_EQ(bit, 10) << what << " with bit";
    }
    for (int n = 0; n <= 60; ++n)
        EXPECT_TRUE(seen[n]) << "no round trip for notation " << n;
}

TEST(AddressRoundTrip, FormatEdges)
{
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"A", 4, 0, 0xFFFF, 0, 4), MakeKind(2, 2, L"B", 48, 0, 0xFFFF, 0, 3),
                        MakeKind(3, 2, L"C", 61, 0, 0xFFFF), MakeKind(4, 2, L"D", 0, 0, 0xFFFF)};
    EXPECT_EQ(info.GetAddressText(MakeDevice(1, 5)), L"0005");
    // Notation 48 does not show the address: 77 is lost and only the three padding zeros remain.
    EXPECT_EQ(info.GetAddressText(MakeDevice(2, 77)), L"000");
    EXPECT_EQ(info.GetAddressText(MakeDevice(2, 77, 0, 3)), L"000-3");
    EXPECT_EQ(info.GetAddressText(MakeDevice(3, 77, 0, 15)), L"-F");
    // Bits 0 to 15 get a suffix; 16 is past them and adds nothing.
    EXPECT_EQ(info.GetAddressText(MakeDevice(4, 7, 0, 16)), L"7");
    // The signed address is written as its unsigned 32-bit value.
    EXPECT_EQ(info.GetAddressText(MakeDevice(4, -1)), L"4294967295");
    // No kind has code 9, so there is no notation to write with and the text is empty.
    EXPECT_EQ(info.GetAddressText(MakeDevice(9, 7)), L"");
    // A longer text is not cut to the digits.
    EXPECT_EQ(info.GetAddressText(MakeDevice(1, 0x12345)), L"466005");
}

}  // namespace
