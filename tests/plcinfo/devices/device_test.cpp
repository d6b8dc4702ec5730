/*
 * Checks the CDevice value itself: what counts as the same location, what copying carries over,
 * how a packed record is read, and how an address moves by a count. AddToAddressFields is tested
 * first with explicit masks and limits. OffsetDeviceAddress then works from a device code and a
 * CPlcInfo, whose kinds decide between plain addition, field-wise addition and a carry from the
 * bit number into the word address.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plcinfo/devices/device.h"
#include "plcinfo/devices/plc_info.h"
#include "plc_info_fixture.h"

namespace {

TEST(Device, DefaultsAndEquality)
{
    CDevice a, b;
    EXPECT_EQ(a.bit, 255);
    EXPECT_EQ(a.pbNumber, 0xFFFF);
    EXPECT_EQ(a.sNumber, 255);
    EXPECT_TRUE(a == b);

    // plcUnit and extraValue are not part of the location.
    b.plcUnit = 2;
    // Both differences are in place at once, so neither may take part in the comparison.
    b.extraValue = 7;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    // Every location field counts.
    auto differs = [&](auto change) {
        // Changes one field of a fresh device and compares it with the untouched default, so a
        // field left out of the comparison is named by its own failing line.
        CDevice c;
        change(c);
        return c != a;
    };
    EXPECT_TRUE(differs([](CDevice& d) { d.prefixHigh = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.prefixLow = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.station = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.deviceCode = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.address = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.bit = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.pbNumber = 1; }));
    EXPECT_TRUE(differs([](CDevice& d) { d.sNumber = 1; }));
}

// extraValueSet belongs to the object, not to the value. A copy takes extraValue but starts with
// the flag at 0; an assignment overwrites extraValue and keeps the target's own flag, so a can end
// with value 0 and the flag still 1.
TEST(Device, ExtraValueFlagStaysWithTheObject)
{
    CDevice a;
    a.SetExtraValue(42);
    EXPECT_EQ(a.extraValueSet, 1);

    CDevice copy(a);
    EXPECT_EQ(copy.extraValue, 42);
    EXPECT_EQ(copy.extraValueSet, 0);

    CDevice other;
    other.address = 9;
    a = other;
    EXPECT_EQ(a.address, 9);
    EXPECT_EQ(a.extraValue, 0);
    EXPECT_EQ(a.extraValueSet, 1);
}

// A record is 26 bytes with the low byte first and no gaps, so 0xFE 0xFF is station -2. The 27th
// byte in the image shows that the cursor stops right behind the record.
TEST(Device, ReadPacked)
{
    BYTE image[27] = {0xDE, 0xAD, 0xBE, 0xEF,  // skipped
                      2, 45, 0x8A,              // prefixes, code
                      0x78, 0x56, 0x34, 0x12,   // address
                      3,                        // bit
                      0xFE, 0xFF,               // station -2
                      0x34, 0x12,               // PB number
                      9,                        // S number
                      1, 0, 0, 0x80,            // extra value
                      3,                        // unit
                      1, 0, 0, 0,               // extra value set
                      0x55};
    CDevice d;
    const BYTE* cursor = image;
    ASSERT_EQ(d.ReadPacked(cursor, 26), 26);
    EXPECT_EQ(cursor, image + 26);
    EXPECT_EQ(d.prefixHigh, 2);
    EXPECT_EQ(d.prefixLow, 45);
    EXPECT_EQ(d.deviceCode, 0x8A);
    EXPECT_EQ(d.address, 0x12345678);
    EXPECT_EQ(d.bit, 3);
    EXPECT_EQ(d.station, -2);
    EXPECT_EQ(d.pbNumber, 0x1234);
    EXPECT_EQ(d.sNumber, 9);
    EXPECT_EQ(static_cast<unsigned>(d.extraValue), 0x80000001u);
    EXPECT_EQ(d.plcUnit, 3);
    EXPECT_EQ(d.extraValueSet, 1);

    // A short source is refused without reading or moving.
    CDevice untouched;
    cursor = image;
    // One byte too few: the size is checked before anything else, so cursor and device both keep
    // their state.
    EXPECT_EQ(untouched.ReadPacked(cursor, 25), -1);
    EXPECT_EQ(cursor, image);
    EXPECT_TRUE(untouched == CDevice());
}

struct FieldCase {
    const char* what;
    int address;
    int count;
    DWORD first, last;
    std::initializer_list<DWORD> masks;
    int expectedAddress;
    // What the fields could not absorb, without a sign: 1 after a wrap past either end, or the
    // whole count when there are no masks (-5 gives 5).
    unsigned expectedResult;
};

// Field-wise addition with the masks of the bit table (notation 21) and the
// word table (notations 44 and 46).
TEST(Device, AddToAddressFields)
{
    // Each field runs between its own bits of first and last, and its overflow goes to the next
    // field. From 0x005 with limits 0x000 and 0x10F, adding 20 gives 25 in a field of 16 values: 9
    // stays and 1 carries, hence 0x109. With limits 0x102 and 0x305 the low field runs from 2 to
    // 5, so 3 + 3 wraps to 2 and carries, giving 0x202.
    const FieldCase cases[] = {
        {"carry into second field", 0x00F, 1, 0x000, 0x10F, {0xFF, 0xF00, 0xF000, 0xFFFF0000}, 0x100, 0},
        {"wrap at the end", 0x10F, 1, 0x000, 0x10F, {0xFF, 0xF00, 0xF000, 0xFFFF0000}, 0x000, 1},
        {"borrow from second field", 0x100, -1, 0x000, 0x10F, {0xFF, 0xF00, 0xF000, 0xFFFF0000}, 0x00F, 0},
        {"borrow below the start", 0x000, -1, 0x000, 0x10F, {0xFF, 0xF00, 0xF000, 0xFFFF0000}, 0x10F, 1},
        {"several carries at once", 0x005, 20, 0x000, 0x10F, {0xFF, 0xF00, 0xF000, 0xFFFF0000}, 0x109, 0},
        {"field starting above zero", 0x103, 3, 0x102, 0x305, {0xFF, 0xF00, 0}, 0x202, 0},
        {"word table 44", 0x000FFF, 1, 0x000000, 0xFFFFFF, {0xFFF, 0xFFF000, 0xFF000000}, 0x001000, 0},
        {"word table 46 steps of 16", 0x0000FFF0, 1, 0, 0xFFFFFFF0, {0xFFF0, 0xFFF0000, 0xF0000000}, 0x00010000, 0},
        {"word table 46 down", 0x00010000, -2, 0, 0xFFFFFFF0, {0xFFF0, 0xFFF0000, 0xF0000000}, 0x0000FFE0, 0},
        {"zero count absorbed", 0x10F, 0, 0x000, 0x10F, {0xFF, 0xF00}, 0x10F, 0},
        {"no masks", 0x10, -5, 0, 0xFF, {}, 0x10, 5},
        // A field whose last value lies below its first is unused, not a
        // division by zero.
        {"malformed field passes on", 0x003, 1, 0x005, 0x014, {0xF, 0xF0}, 0x013, 0},
    };
    for (const FieldCase& c : cases) {
        CDevice d;
        d.address = c.address;
        std::vector<DWORD> masks(c.masks);
        // A zero mask ends the list, and most rows leave it out, the empty one included.
        masks.push_back(0);
        unsigned result = d.AddToAddressFields(c.count, c.first, c.last, masks.data());
        EXPECT_EQ(static_cast<unsigned>(d.address), static_cast<unsigned>(c.expectedAddress)) << c.what;
        EXPECT_EQ(result, c.expectedResult) << c.what;
    }
}

struct OffsetCase {
    const char* what;
    BYTE code;
    int address;
    BYTE bit;
    int count;
    // Unit of the count: 0 moves by addresses, 1 by bits, 2 by quarters of a word, where bit holds
    // the quarter from 0 to 3.
    int selector;
    int expectedAddress;
    BYTE expectedBit;
    // On a plain address, the signed distance the address moved; on a masked one, the wrap left
    // over from the fields.
    int expectedResult;
};

// For a word device the bit stays within the word and the rest moves the address, rounding down:
// bit 2 less 21 is -19, which is two words back and bit 13. A bit device has no bit part, so the
// count goes to the address and bit stays 255. In notation 12 addresses count bits, so 32 bits
// move 0x20 by 32 to 0x40 and not by 2.
TEST(Device, OffsetDeviceAddress)
{
    CPlcInfo info;
    info.plcType = 1;
    info.deviceKinds = {
        MakeKind(1, 0, L"X", 21, 0x000, 0x10F),   // bit device, masked
        MakeKind(2, 2, L"D", 0, 0, 9999),         // word device, plain
        MakeKind(3, 3, L"W", 25, 0x000, 0x2FFF),  // word device, masked
        MakeKind(4, 0, L"M", 0, 0, 1000),         // bit device, plain
        MakeKind(5, 2, L"R", 12, 0, 0xFFF0),      // word device counting bits
    };
    const OffsetCase cases[] = {
        {"bit device masked carry", 1, 0x00F, 255, 1, 1, 0x100, 255, 0},
        {"bit device masked wrap", 1, 0x10F, 255, 1, 1, 0x000, 255, 1},
        {"bit device plain", 4, 10, 255, -3, 1, 7, 255, -3},
        {"word bit carry up", 2, 100, 12, 5, 1, 101, 1, 1},
        {"word bit borrow", 2, 100, 2, -21, 1, 98, 13, -2},
        {"quarters", 2, 100, 3, 2, 2, 101, 1, 1},
        {"quarters down", 2, 100, 0, -1, 2, 99, 3, -1},
        {"word amount zero on masked notation", 3, 0x1FF, 4, 3, 1, 0x1FF, 7, 0},
        {"word amount on masked notation", 3, 0x0FF, 15, 1, 1, 0x100, 0, 0},
        {"word amount in bit units", 5, 0x20, 0, 32, 1, 0x40, 0, 32},
        {"address units masked", 3, 0x2FF, 255, 1, 0, 0x300, 255, 0},
        {"address units masked wrap", 3, 0x2FFF, 255, 1, 0, 0x000, 255, 1},
        {"address units plain", 2, 5, 255, 7, 0, 12, 255, 7},
        {"unknown kind takes the plain path", 99, 5, 255, 7, 0, 12, 255, 7},
    };
    for (const OffsetCase& c : cases) {
        CDevice d = MakeDevice(c.code, c.address, 0, c.bit);
        int result = d.OffsetDeviceAddress(info, c.count, c.selector);
        EXPECT_EQ(d.address, c.expectedAddress) << c.what;
        EXPECT_EQ(d.bit, c.expectedBit) << c.what;
        EXPECT_EQ(result, c.expectedResult) << c.what;
    }
}

}  // namespace
