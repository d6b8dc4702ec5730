/*
 * Runs typed device texts through the parser and devices through the formatter on small displays
 * of one or two PLC units, and checks that a formatted device parses back to itself. A text may
 * carry a PB or S prefix, a bit and a station suffix around its kind name and address. A suffix
 * such as E2 leads through the target list to another unit, whose own kinds then decide the
 * result. Each test builds its own display and adjusts it, so no state passes from one test to the
 * next. Output fields are compared only after a result of 0.
 */
#include <gtest/gtest.h>

#include "plc_info_fixture.h"
#include "plcinfo/devices/plc_info.h"
#include "tests/support/ascii_text.h"

namespace {

// One PLC unit with PB and S kinds, loaded as the file loader leaves it.
std::unique_ptr<CPlcInfo> MakeSingleUnit()
{
    auto info = std::make_unique<CPlcInfo>();
    info->plcType = 3;
    info->pbName = L"PB";
    info->sName = L"S";
    info->deviceKinds = {
        MakeKind(0x01, 2, L"D", 0, 0, 9999),
        MakeKind(0x02, 2, L"DX", 0, 0, 9999),
        MakeKind(0x03, 0, L"X", 1, 0, 0x7FF),
        MakeKind(0x04, 0, L"XF", 1, 0, 0x7FF),
        MakeKind(0x05, 2, L"P", 52, 0, 0xFFFF),
        MakeKind(0x06, 2, L"Q", 55, 0, 9999),
        MakeKind(0x07, 0, L"M", 0, 0, 9999, KIND_RESTRICTED),
        MakeKind(0x08, 2, L"M", 0, 0, 9999),
        MakeKind(0x09, 3, L"W", 0, 0, 9999),
        MakeKind(0x0A, 2, L"H", 0, 0, 9999, KIND_HIDDEN),
        MakeKind(0x0B, 0, L"B", 0, 0, 9999, KIND_RESTRICTED | KIND_USAGE_16),
    };
    // Indexes 4 and 5 are the P and Q rows. A row inserted above them would silently give these
    // ranges to other kinds.
    info->deviceKinds[4].pbsFirst = 1;
    info->deviceKinds[4].pbsLast = 468;
    info->deviceKinds[5].pbsFirst = 1;
    info->deviceKinds[5].pbsLast = 16;
    return info;
}

// Refused rows fill code, address and bit with zeros that are not compared. A bit of 255 stands
// for a text without a bit part.
struct TextCase {
    const wchar_t* text;
    int usage;
    int result;
    BYTE code;  // checked on result 0
    int address;
    BYTE bit;
};

// The count goes unchanged into each parse, so one call tests a whole table with one run length.
void CheckParses(const CPlcInfo& info, std::initializer_list<TextCase> cases, int count = 1)
{
    for (const TextCase& c : cases) {
        CDevice out;
        const int result = info.ParseDeviceText(c.text, out, c.usage, count);
        // The text and usage go into each message because the rows fail at the same source line
        // and could not be told apart otherwise.
        const std::string what = "'" + Narrow(c.text) + "' usage " + std::to_string(c.usage);
        EXPECT_EQ(result, c.result) << what;
        // Both results must be 0. A mismatch is already reported above, and comparing the fields
        // of a refused text would only add noise.
        if (result == 0 && c.result == 0) {
            EXPECT_EQ(out.deviceCode, c.code) << what;
            EXPECT_EQ(out.address, c.address) << what;
            EXPECT_EQ(out.bit, c.bit) << what;
        }
    }
}

TEST(DeviceTextParse, NamesUsagesAndBits)
{
    auto info = MakeSingleUnit();
    // Two kinds are named M, and the usage picks between them: usage 8 gives the restricted bit
    // kind 0x07, usage 6 the word kind 0x08. XF alone has no address left after the longer name,
    // so it is read as X with address 0xF. In these rows -6 answers a name for which no kind
    // passes the filter, such as D at usage 5, while -1 answers, among others, a bad address or a
    // missing or unwanted bit. B32 passes usage 7 because 32 is a multiple of 16, and B33 fails
    // usage 13 because 33 is not.
    CheckParses(*info, {
        // the longest name wins; a whole name ending in a hex digit
        {L"D100", 6, 0, 0x01, 100, 255},
        {L"DX100", 6, 0, 0x02, 100, 255},
        {L"  dx100", 6, 0, 0x02, 100, 255},
        {L"\xFF24\xFF11\xFF10", 6, 0, 0x01, 10, 255},  // full-width D10
        {L"XF", 5, 0, 0x03, 0xF, 255},
        {L"XF1", 5, 0, 0x04, 1, 255},
        // usage filters in their order
        {L"M5", 8, 0, 0x07, 5, 255},
        {L"M5", 6, 0, 0x08, 5, 255},
        {L"D5", 5, -6, 0, 0, 0},
        {L"W5", 13, 0, 0x09, 5, 255},
        {L"H5", 6, -6, 0, 0, 0},
        {L"Z5", 6, -6, 0, 0, 0},
        {L"", 6, -1, 0, 0, 0},
        {L"   ", 6, -1, 0, 0, 0},
        // the address part decides the rest
        {L"D1A", 6, -1, 0, 0, 0},
        {L"D99999", 6, -1, 0, 0, 0},
        {L"D12--3", 8, -1, 0, 0, 0},
        // bits by usage
        {L"D10-3", 6, -1, 0, 0, 0},
        {L"D10", 8, -1, 0, 0, 0},
        {L"D10-3", 8, 0, 0x01, 10, 3},
        {L"D10-F", 100, 0, 0x01, 10, 15},
        {L"D10-F", 10, -1, 0, 0, 0},
        {L"X10-1", 5, -1, 0, 0, 0},
        {L"X10-1", 102, 0, 0x03, 0x10, 1},
        {L"D10-1", 103, 0, 0x01, 10, 1},
        {L"D10-3", 12, 0, 0x01, 10, 3},
        {L"D10-4", 12, -1, 0, 0, 0},
        // bit kinds counted in words
        {L"B16", 16, 0, 0x0B, 16, 255},
        {L"B17", 16, -1, 0, 0, 0},
        {L"B32", 7, 0, 0x0B, 32, 255},
        {L"B33", 13, -1, 0, 0, 0},
        {L"X32", 7, -1, 0, 0, 0},
        // usage refusals
        {L"D10", 14, -1, 0, 0, 0},
        {L"M10", 5, 0, 0x07, 10, 255},
    });
    // The range covers count words.
    CheckParses(*info, {{L"D9990", 6, 0, 0x01, 9990, 255}, {L"D9991", 6, -1, 0, 0, 0}}, 10);
    // A count of 0 at the last address still passes; it must not become a run with a wrapped end.
    CheckParses(*info, {{L"D9999", 6, 0, 0x01, 9999, 255}}, 0);
}

// With PB and S enabled, P accepts PB numbers 1 to 468 and Q accepts S numbers 1 to 16. D has no
// range, so PB3_D100 is refused although D100 alone would pass. Q10 needs its S prefix, while P10
// may stand without one. A missing PB number comes back as 0xFFFF and a missing S number as 255.
TEST(DeviceTextParse, PbAndSPrefixes)
{
    auto info = MakeSingleUnit();
    info->pbsEnabled = 1;
    struct {
        const wchar_t* text;
        int result;
        WORD pb;
        BYTE s;
    } cases[] = {
        {L"PB3_P10", 0, 3, 255},   {L"pb3_p10", 0, 3, 255},  {L"PB3_D100", -1, 0, 0},
        {L"PB_P10", -1, 0, 0},     {L"PB469_P10", -1, 0, 0}, {L"PB99999999999_P10", -1, 0, 0},
        {L"S2:Q10", 0, 0xFFFF, 2}, {L"S17:Q10", -1, 0, 0},   {L"Q10", -1, 0, 0},
        {L"S2:P10", -1, 0, 0},     {L"P10", 0, 0xFFFF, 255}, {L"D10", 0, 0xFFFF, 255},
        {L"PBX_P10", -1, 0, 0},
    };
    for (const auto& c : cases) {
        CDevice out;
        // Starting from 77 shows that the parser itself writes the markers for missing numbers,
        // not that they were left over from the constructor.
        out.pbNumber = 77;
        out.sNumber = 77;
        const int result = info->ParseDeviceText(c.text, out, 6, 1);
        EXPECT_EQ(result, c.result) << Narrow(c.text);
        if (result == 0) {
            EXPECT_EQ(out.pbNumber, c.pb) << Narrow(c.text);
            EXPECT_EQ(out.sNumber, c.s) << Narrow(c.text);
        }
    }

    // The prefix parser works on the caller's text: on a result of 1 it cuts off PB12_ and stores
    // 12, so the rest can be parsed as a plain device.
    CString text = L"PB12_D3(1)";
    int number = -1;
    EXPECT_EQ(info->ParsePbsPrefix(text, number), 1);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(text, L"D3(1)");
    // A PB or an underscore inside brackets belongs to the suffix and is not a prefix, so the
    // result is 0.
    text = L"D3(PB_1)";
    EXPECT_EQ(info->ParsePbsPrefix(text, number), 0);
    text = L"S(1_2):X";
    EXPECT_EQ(info->ParsePbsPrefix(text, number), 0);
    EXPECT_EQ(text, L"S(1_2):X");
}

// A display whose unit 0 has a PLC and whose unit 1 is reached through
// connection target 2.
std::unique_ptr<CPlcInfo> MakeTwoUnits()
{
    auto unit0 = MakeSingleUnit();
    auto unit1 = MakeUnit(1, 5);
    // LS carries KIND_COMMON, which lets it be written without a station suffix. D exists on both
    // units, so only the unit in the result tells them apart.
    unit1->deviceKinds = {MakeKind(0x01, 2, L"D", 0, 0, 9999), MakeKind(0x0B, 2, L"LS", 0, 0, 9999, KIND_COMMON)};
    unit1->stationSetting = {STATION_SUFFIX_MODE, 63, 0, 0};
    unit0->targets.resize(64);
    for (WORD i = 0; i < 64; ++i)
        unit0->targets[i].number = i;
    unit0->targets[2].unit = 1;
    unit0->targets[2].name = L"LINE";
    unit0->targets[3].unit = 1;
    unit0->targets[3].name = L"\x30E9\x30A4\x30F3\x30AC";  // kana, split in two by half-width conversion
    // Unit 1 gets its own list, so a test may change a target in one unit without touching the
    // other. The copy has to follow the naming of slots 2 and 3.
    unit1->targets = unit0->targets;
    // The display owns unit 1 from here on. Tests reach it as units[0], so the index is one below
    // the unit number.
    unit0->units.push_back(std::move(unit1));
    return unit0;
}

// The text is given to unit 0, target 2 leads to unit 1, and D is looked up there: D100(E2:LINE)
// gives unit 1, station 2, address 100. Full-width brackets, digits and colons count like the
// plain ones.
TEST(DeviceTextParse, TargetRouting)
{
    auto display = MakeTwoUnits();
    // E64 is refused because the targets run from 0 to 63. D1A(E2) and Z100(E2) give -1 and -6,
    // the same results as without a suffix, so the error from the other unit reaches the caller.
    struct {
        const wchar_t* text;
        int result;
        short station;
    } cases[] = {
        {L"D100(E2)", 0, 2},
        {L"D100(E2:LINE)", 0, 2},
        {L"D100\xFF08" L"E2\xFF09", 0, 2},
        {L"D100\xFF08" L"E\xFF12\xFF1ALINE\xFF09", 0, 2},
        {L"D100(E3:\x30E9\x30A4\x30F3\x30AC)", 0, 3},
        // the typed target name must be the stored one
        {L"D100(E2:LIN)", -1, 0},
        {L"D100(E2:XLINEX)", -1, 0},
        {L"D100(E64)", -1, 0},
        {L"D100(E5)", -1, 0},  // target 5 names no unit
        {L"D100(E)", -1, 0},
        {L"D100()", -1, 0},
        {L"D100(E2", -1, 0},
        {L"D1A(E2)", -1, 0},
        {L"Z100(E2)", -6, 0},
    };
    for (const auto& c : cases) {
        CDevice out;
        const int result = display->ParseDeviceText(c.text, out, 6, 1);
        EXPECT_EQ(result, c.result) << Narrow(c.text);
        if (result == 0) {
            EXPECT_EQ(out.plcUnit, 1) << Narrow(c.text);
            EXPECT_EQ(out.station, c.station) << Narrow(c.text);
            EXPECT_EQ(out.address, 100) << Narrow(c.text);
        }
    }
    // Unit 1 itself needs the target form.
    CDevice out;
    EXPECT_EQ(display->units[0]->ParseDeviceText(L"D100(2)", out, 6, 1), -1);
    // A common kind takes no suffix.
    EXPECT_EQ(display->units[0]->ParseDeviceText(L"LS5", out, 6, 1), 0);

    // Texts starting with G go to the first configured unit.
    display->plcType = 255;
    // GD is added to unit 1 only, so getting code 0x0C back proves that the text was handed on to
    // that unit.
    display->units[0]->deviceKinds.push_back(MakeKind(0x0C, 2, L"GD", 0, 0, 99));
    EXPECT_EQ(display->ParseDeviceText(L"GD5(E2)", out, 6, 1), 0);
    EXPECT_EQ(out.deviceCode, 0x0C);
    // With plcType 255, the D kind still in unit 0's table no longer answers.
    EXPECT_EQ(display->ParseDeviceText(L"D5", out, 6, 1), -1);
}

// Covers what surrounds the address in a text: the prefix, the bit, and the suffix with its target
// or station name.
TEST(DeviceText, Format)
{
    auto display = MakeTwoUnits();
    CPlcInfo& unit1 = *display->units[0];

    // Notation 52 writes the last digit in hex and the part above it in decimal: 0x12F splits into
    // 0x12, which is 18, and F, giving P18F.
    CDevice pb = MakeDevice(0x05, 0x12F);
    pb.pbNumber = 3;
    EXPECT_EQ(display->GetDeviceText(pb, 1), L"PB3_P18F");
    CDevice s = MakeDevice(0x06, 7);
    s.sNumber = 2;
    EXPECT_EQ(display->GetDeviceText(s, 1), L"S2:Q7");
    s.pbNumber = 9;  // a PB number on an S kind: no prefix at all
    EXPECT_EQ(display->GetDeviceText(s, 1), L"Q7");
    EXPECT_EQ(display->GetDeviceText(MakeDevice(0x77, 7), 1), L"");

    // Unit 1, bit 3. The station is the target number, and its name comes from the target list.
    CDevice onUnit1 = MakeDevice(0x01, 100, 1, 3);
    onUnit1.station = 2;
    EXPECT_EQ(display->GetDeviceText(onUnit1, 1), L"D100-3(E2:LINE)");
    // A second argument of 0 leaves out the station suffix but keeps the bit.
    EXPECT_EQ(display->GetDeviceText(onUnit1, 0), L"D100-3");
    onUnit1.station = 9;
    // Without a name the suffix ends after the number, with no colon.
    unit1.targets[9].name.clear();
    EXPECT_EQ(display->GetDeviceText(onUnit1, 1), L"D100-3(E9)");
    // 70 is beyond the 64 targets, so the number is written without the E.
    onUnit1.station = 70;
    EXPECT_EQ(display->GetDeviceText(onUnit1, 1), L"D100-3(70)");
    // A common kind gets no suffix even on unit 1.
    EXPECT_EQ(display->GetDeviceText(MakeDevice(0x0B, 5, 1), 1), L"LS5");

    // Station numbers of unit 0 in the station radix, names by number.
    display->multiUnit = 1;
    // Stations run from 1 to 40 and are written in radix 16, so station 31 appears as 1F.
    display->stationSetting = {STATION_SUFFIX_MODE, 40, 1, 16};
    display->stationNames = {{0, 0x1F, 0, L"PRESS"}, {0, 3, 0, L"\xFFFE" L"AB"}};
    CDevice station = MakeDevice(0x01, 5);
    station.station = 0x1F;
    EXPECT_EQ(display->GetDeviceText(station, 1), L"D5(1F:PRESS)");
    station.station = 3;
    EXPECT_EQ(display->GetDeviceText(station, 1), L"D5(3)");  // not a Unicode text
    // A second argument of 2 writes the name that 1 leaves out, including its leading 0xFFFE
    // character.
    EXPECT_EQ(display->GetDeviceText(station, 2), L"D5(3:\xFFFE" L"AB)");
    station.station = 99;  // outside the range: the minimum
    EXPECT_EQ(display->GetDeviceText(station, 1), L"D5(1)");
    display->stationSetting.radix = 8;
    // In radix 8, 9 is one eight and one, written 11.
    station.station = 9;
    EXPECT_EQ(display->GetDeviceText(station, 1), L"D5(11)");
}

// Formats each device and parses the text again, covering the last address, a bit, the PB and S
// prefixes and a target on unit 1.
TEST(DeviceText, RoundTrip)
{
    auto display = MakeTwoUnits();
    display->pbsEnabled = 1;
    display->multiUnit = 1;
    display->stationSetting = {STATION_SUFFIX_MODE, 40, 1, 16};
    display->stationNames = {{0, 0x1F, 0, L"PRESS"}};
    std::vector<CDevice> devices;
    devices.push_back(MakeDevice(0x01, 9999));
    devices.push_back(MakeDevice(0x01, 0, 0, 15));
    devices.push_back(MakeDevice(0x03, 0x7F0, 0, 255));
    devices.push_back(MakeDevice(0x05, 0x12F));
    devices.back().pbNumber = 468;
    devices.push_back(MakeDevice(0x06, 9));
    devices.back().sNumber = 1;
    devices.push_back(MakeDevice(0x01, 100, 1));
    devices.back().station = 2;
    // The text of these devices carries their station, so they need one inside 1 to 40. A station
    // outside it would be written as the minimum and come back different.
    for (CDevice& d : devices)
        if (d.plcUnit == 0 && !display->IsCommonDevice(d.deviceCode))
            d.station = 0x1F;
    for (const CDevice& d : devices) {
        const CString text = display->GetDeviceText(d, 1);
        CDevice back;
        // Usages 102 and 103 accept texts both with and without a bit, so one usage per data type
        // covers the whole list. The unit is passed along because each unit has its own kinds.
        const int usage = display->IsBitDevice(MakeDevice(d.deviceCode, 0, d.plcUnit)) ? 102 : 103;
        // Stops the test on a refused text, since the parsed device would mean nothing in the
        // comparisons below.
        ASSERT_EQ(display->ParseDeviceText(text, back, usage, 1), 0) << Narrow(text);
        EXPECT_TRUE(back == d) << Narrow(text);
        EXPECT_EQ(back.plcUnit, d.plcUnit) << Narrow(text);
    }
}

// The third argument counts the addresses after the first one: 0 gives D17 alone and 1 adds D18.
TEST(DeviceText, ListText)
{
    auto info = MakeSingleUnit();
    // The list is cut at the kind's last address: five more after 17 would reach 22, but 19 ends
    // it.
    info->deviceKinds[0].lastAddress = 19;
    CDevice d = MakeDevice(0x01, 17);
    EXPECT_EQ(info->GetDeviceListText(&d, 0, 5, 1), L"D17,D18,D19");
    EXPECT_EQ(info->GetDeviceListText(&d, 0, 0, 1), L"D17");
    EXPECT_EQ(info->GetDeviceListText(&d, 0, 1, 1), L"D17,D18");
    EXPECT_EQ(info->GetDeviceListText(&d, 0, -1, 1), L"");
    // One past the last address, so even the first entry is dropped and the text is empty.
    d.address = 20;
    EXPECT_EQ(info->GetDeviceListText(&d, 0, 5, 1), L"");
    EXPECT_EQ(info->GetDeviceListText(nullptr, 0, 5, 1), L"");
}

// The scanner returns 1 when it finds a suffix. It sets kind to 1 for the E form and to 2 for a
// plain number.
TEST(DeviceText, StationSuffixScanner)
{
    int kind = 0;
    WORD number = 0;
    EXPECT_EQ(CPlcInfo::ParseStationSuffix(L"D1(E12:X)", kind, number), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(CPlcInfo::ParseStationSuffix(L"D1( 7 )", kind, number), 1);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(CPlcInfo::ParseStationSuffix(L"D1(\xFF17)", kind, number), 1);
    EXPECT_EQ(number, 7);
    // 65536 is one more than a WORD holds and would wrap to 0, so it must be refused.
    EXPECT_EQ(CPlcInfo::ParseStationSuffix(L"D1(65536)", kind, number), 0);
    // The closing bracket comes before the opening one, so there is no suffix between them.
    EXPECT_EQ(CPlcInfo::ParseStationSuffix(L"D1)7(", kind, number), 0);
    EXPECT_EQ(CPlcInfo::ParseStationSuffix(L"D1(:X)", kind, number), 0);
    EXPECT_EQ(CPlcInfo::HasTargetSuffix(L"D1(E2)"), 1);
    EXPECT_EQ(CPlcInfo::HasTargetSuffix(L"D1(2)"), 0);
}

}  // namespace
