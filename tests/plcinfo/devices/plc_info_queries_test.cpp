/*
 * Checks the answers that a PLC information object derives from its table of device kinds:
 * properties, allowed usages, address ranges, distances and conversions between words and
 * addresses. A call names a kind by its code, which finds the row; the notation then decides how
 * an address is built and stepped, the data type its width, and the flags its permitted usages.
 * For some PLC types, certain codes also change width at address 200. Each test fills its own
 * table, often changing single rows between calls. The last test applies the same conversions to
 * addresses stored as bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "plc_info_fixture.h"
#include "plcinfo/devices/device_address_bytes.h"
#include "plcinfo/devices/plc_info.h"

namespace {

// A code without a row gets a fixed answer from each query instead of an error, so callers have to
// recognise values such as 255 and 0xFFFFFFFF as not found.
TEST(PlcInfoQueries, UnknownCodeAnswers)
{
    CPlcInfo info;
    info.plcType = 1;
    const BYTE code = 0x77;
    EXPECT_EQ(info.GetNotation(code), 255);
    EXPECT_EQ(info.GetMinAddress(code), 0xFFFFFFFFu);
    EXPECT_EQ(info.GetMaxAddress(code), 0xFFFFFFFFu);
    EXPECT_EQ(info.GetDigitCount(code), 0);
    EXPECT_EQ(info.GetWordBase(code), 0);
    EXPECT_EQ(info.GetPartnerCode(code), 255);
    // The second argument decides even for an unknown code: 0x25 gives 4 address bytes, 0x10 gives
    // none.
    EXPECT_EQ(info.AddressByteCount(code, 0x25), 4);
    EXPECT_EQ(info.AddressByteCount(code, 0x10), 0);
    EXPECT_EQ(info.GetWordStep(code), 1);
    EXPECT_EQ(info.IsBitDevice(code), 0);
    EXPECT_EQ(info.IsWordDevice(code), 0);
    EXPECT_EQ(info.IsDoubleWordDevice(code, 500), 0);
    EXPECT_EQ(info.IsWritableDevice(code), 0);
    // This and IsDeviceSelectable answer 1 for an unknown code, while the neighbouring yes-or-no
    // queries answer 0.
    EXPECT_EQ(info.IsWordUsage10Allowed(code), 1);
    EXPECT_EQ(info.IsUsage7Capable(code), 0);
    EXPECT_EQ(info.IsDeviceSelectable(code, 0), 1);
    EXPECT_EQ(info.UsesHexDigits(code, 1), 0);
    EXPECT_EQ(info.IsPbsNumberInRange(code, 1), 0);
    EXPECT_EQ(info.BitsPerAddress(code, 0), 0);
    // Without a kind, one unit counts as one word, so these conversions hand their input back
    // unchanged.
    EXPECT_EQ(info.AddressUnitsToWords(code, 33), 33u);
    EXPECT_EQ(info.WordsToAddressUnits(code, 33), 33u);
    EXPECT_EQ(info.WordToAddress(code, 103), 103);
    EXPECT_EQ(info.AddressToWord(code, 103), 103u);
    EXPECT_EQ(info.AddUnits(code, 10, 5), 15);
    EXPECT_EQ(info.UnitsToEnd(code, 10, 0), 0u);
    EXPECT_EQ(info.ConvertToPartnerUnits(code, 9), 9u);
    EXPECT_EQ(info.IsAddressRangeValid(code, 10, 5), 1);
    int reason = 0;
    // The refusal also writes a reason, here 26.
    EXPECT_EQ(info.CheckDeviceUsage(code, 8, 0, &reason), 0);
    EXPECT_EQ(reason, 26);

    // Unknown codes of a 32-bit-range kind keep the range rule.
    info.plcType = 0x28;
    // The width rule looks at the PLC type, code and address, not at the table: from address 200
    // on, 0x27 has 32 bits. At 199 only the table could answer, and the code is not in it.
    EXPECT_EQ(info.IsDoubleWordDevice(0x27, 200), 1);
    EXPECT_EQ(info.BitsPerAddress(0x27, 200), 32);
    EXPECT_EQ(info.BitsPerAddress(0x27, 199), 0);
}

// The rows differ in data type, notation and flags, so each query can be asked of one kind that
// meets its condition and one that does not.
TEST(PlcInfoQueries, KindAnswers)
{
    CPlcInfo info;
    info.plcType = 1;
    info.deviceKinds = {
        MakeKind(1, 2, L"D", 53, 0, 100),
        MakeKind(2, 0, L"X", 5, 0, 0x7F0, KIND_RESTRICTED | KIND_READ_ONLY),
        MakeKind(3, 3, L"W", 9, 0, 100, KIND_USAGE_10),
        MakeKind(4, 4, L"DD", 0, 0, 100),
        MakeKind(5, 2, L"R", 2, 0, 100),
    };
    // Row 0 is code 1. Its range of 1 to 468 includes both ends, so 469 and 0 fail below.
    info.deviceKinds[0].pbsFirst = 1;
    info.deviceKinds[0].pbsLast = 468;

    EXPECT_EQ(info.UsesHexDigits(1, 0), 0);
    EXPECT_EQ(info.UsesHexDigits(1, 1), 1);
    EXPECT_EQ(info.UsesHexDigits(4, 1), 0);  // double words are not word kinds here
    EXPECT_EQ(info.IsPbNotation(1), 1);
    EXPECT_EQ(info.IsPbsNumberInRange(1, 468), 1);
    EXPECT_EQ(info.IsPbsNumberInRange(1, 469), 0);
    EXPECT_EQ(info.IsPbsNumberInRange(1, 0), 0);
    // The step does not follow the bit width alone: this notation 5 bit kind has a step of 20,
    // though three words still make 48 address units further down.
    EXPECT_EQ(info.GetWordStep(2), 20);
    EXPECT_EQ(info.GetWordStep(3), 2);
    // The widths are 1 bit for a bit kind, 8 for notation 9, 32 for data type 4 and 16 for the
    // plain word kind.
    EXPECT_EQ(info.BitsPerAddress(2, 0), 1);
    EXPECT_EQ(info.BitsPerAddress(3, 0), 8);
    EXPECT_EQ(info.BitsPerAddress(4, 0), 32);
    EXPECT_EQ(info.BitsPerAddress(1, 0), 16);
    // A bit kind qualifies through KIND_RESTRICTED, kind 3 through its data type; the plain word
    // kind has neither.
    EXPECT_EQ(info.IsUsage7Capable(2), 1);
    EXPECT_EQ(info.IsUsage7Capable(3), 1);
    EXPECT_EQ(info.IsUsage7Capable(1), 0);
    EXPECT_EQ(info.IsWritableDevice(2), 0);
    // Here a word kind needs KIND_USAGE_10, unlike an unknown code, which is let through.
    EXPECT_EQ(info.IsWordUsage10Allowed(1), 0);
    EXPECT_EQ(info.IsWordUsage10Allowed(3), 1);
    EXPECT_EQ(info.IsDeviceSelectable(2, 1), 0);  // notation 5 bit kind
    // The kind with notation 2 is selectable only when the second argument is 1.
    EXPECT_EQ(info.IsDeviceSelectable(5, 0), 0);
    EXPECT_EQ(info.IsDeviceSelectable(5, 1), 1);
    EXPECT_EQ(info.WordsToAddressUnits(2, 3), 48u);
    // Two units make a word and the remainder is dropped: 7 units hold 3 whole words.
    EXPECT_EQ(info.AddressUnitsToWords(3, 7), 3u);
    // The size is one byte, plus the address bytes, plus one more for a bit when the last argument
    // is 1. Without address bytes that is 1 + 0 + 1 = 2.
    EXPECT_EQ(info.DeviceRecordSize(MakeDevice(1, 0, 0, 3), 0x10, 1), 2);
    EXPECT_EQ(info.DeviceRecordSize(MakeDevice(1, 0, 0, 3), 0x10, 0), 1);
    info.deviceKinds[0].addressBytes = 2;
    // With two address bytes the sum is 1 + 2 + 1 = 4. Bit 255 means no bit and saves the last
    // byte, giving 3.
    EXPECT_EQ(info.DeviceRecordSize(MakeDevice(1, 0, 0, 3), 0x10, 1), 4);
    EXPECT_EQ(info.DeviceRecordSize(MakeDevice(1, 0, 0, 255), 0x10, 1), 3);
    EXPECT_EQ(info.DeviceRecordSize(MakeDevice(1, 0), 0x39, 1), 8);
    EXPECT_EQ(info.DeviceRecordSize(MakeDevice(1, 0), 0x25, 1), 7);
}

// back is listed separately because a conversion can lose the part of a word number that the
// address cannot express.
struct ConversionCase {
    BYTE notation;
    int wordBase;
    DWORD word;
    DWORD address;  // WordToAddress(word)
    DWORD back;     // AddressToWord(address)
};

TEST(PlcInfoQueries, WordAddressConversions)
{
    // The word base is taken off first and the notation then scales the rest. Notation 12 counts
    // bits: (103 - 100) * 16 = 48. Notation 13 also starts at 1: 2 * 16 + 1 = 33. Notation 9
    // counts bytes: (12 - 10) * 2 = 4. Notation 19 puts two words in one address, so word 5
    // becomes address 2 and comes back as word 4.
    const ConversionCase cases[] = {
        {12, 100, 103, 48, 103}, {13, 0, 2, 33, 2}, {19, 0, 5, 2, 4},  {9, 10, 12, 4, 12},
        {14, 0, 4, 5, 4},        {0, 7, 9, 2, 9},   {5, 0, 3, 48, 3},  {20, 2, 3, 16, 3},
    };
    for (const ConversionCase& c : cases) {
        CPlcInfo info;
        info.deviceKinds = {MakeKind(1, 2, L"D", c.notation, 0, 0xFFFF)};
        info.deviceKinds[0].wordBase = c.wordBase;
        // WordToAddress returns a signed value, so it is cast to compare with the DWORD in the
        // table.
        EXPECT_EQ(static_cast<DWORD>(info.WordToAddress(1, c.word)), c.address) << "notation " << int(c.notation);
        EXPECT_EQ(info.AddressToWord(1, c.address), c.back) << "notation " << int(c.notation);
    }
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"D", 12, 0, 0xFFFF), MakeKind(2, 2, L"D", 13, 0, 0xFFFF)};
    info.deviceKinds[0].wordBase = 100;
    // Address 50 lies inside a word: 50 / 16 drops the remainder and gives 3, plus the base of
    // 100.
    EXPECT_EQ(info.AddressToWord(1, 50), 103u);
    // Notation 13 subtracts 1 first. From 0 that wraps to 0xFFFFFFFF, and the division by 16
    // leaves 0x0FFFFFFF.
    EXPECT_EQ(info.AddressToWord(2, 0), 0x0FFFFFFFu);  // unsigned arithmetic
}

// Units are words for the 16-bit kinds here, and the notation decides how far the address moves
// for each of them.
TEST(PlcInfoQueries, AddUnitsAndPartnerUnits)
{
    CPlcInfo info;
    info.plcType = 0x20;
    info.deviceKinds = {
        MakeKind(1, 2, L"A", 35, 0, 0xFFFFFFFF), MakeKind(2, 2, L"B", 12, 0, 0xFFFF),
        MakeKind(3, 2, L"C", 9, 0, 0xFFFF),      MakeKind(0x8A, 2, L"E", 0, 0, 999),
        MakeKind(5, 0, L"X", 0, 0, 999),         MakeKind(6, 4, L"DD", 0, 0, 999),
    };
    // Notation 35 steps by 0x100, so three units add 0x300.
    EXPECT_EQ(info.AddUnits(1, 0x00100000, 3), 0x00100300);
    // Notation 12 counts bits: 16 + 2 * 16 = 48. Notation 9 on the next line counts bytes: 4 + 3 *
    // 2 = 10.
    EXPECT_EQ(info.AddUnits(2, 16, 2), 48);
    EXPECT_EQ(info.AddUnits(3, 4, 3), 10);
    // Double words: half the count, rounded up.
    EXPECT_EQ(info.AddUnits(0x8A, 200, 3), 202);
    // The start address decides. 199 still belongs to the 16-bit part, so the full 3 is added,
    // whereas from 200 only 2 is.
    EXPECT_EQ(info.AddUnits(0x8A, 199, 3), 202);

    // Counts convert into the partner kind's units.
    info.deviceKinds[4].partnerCode = 0x8A;  // 1-bit kind, partner of 16 bits
    // The total number of bits stays the same: 32 units of 1 bit fill 2 units of 16.
    EXPECT_EQ(info.ConvertToPartnerUnits(5, 32), 2u);
    info.deviceKinds[5].partnerCode = 5;  // 32-bit kind, partner of 1 bit
    // Going to the narrower kind multiplies: 3 * 32 = 96.
    EXPECT_EQ(info.ConvertToPartnerUnits(6, 3), 96u);
    info.deviceKinds[0].partnerCode = 2;  // 16-bit kind, partner counting bits
    // Both kinds are 16 bits wide, but addresses of the partner count bits, so the notation has to
    // be considered too: 7 * 16 = 112.
    EXPECT_EQ(info.ConvertToPartnerUnits(1, 7), 112u);
    info.deviceKinds[0].partnerCode = 0x8A;  // equal widths
    EXPECT_EQ(info.ConvertToPartnerUnits(1, 7), 7u);
}

// The count is in the units that the kind's range check uses: bits for the bit notation, words for
// a kind that may be double words. The what text names the row in a failure.
struct RangeCase {
    const char* what;
    BYTE code;
    DWORD address;
    DWORD count;
    int valid;
};

// The end of a run is its start plus count - 1 steps, and that end has to stay within the kind's
// range. Notations made of several fields compare them separately instead of comparing the whole
// number.
TEST(PlcInfoQueries, IsAddressRangeValid)
{
    CPlcInfo info;
    info.plcType = 0x20;
    info.deviceKinds = {
        MakeKind(1, 0, L"X", 21, 0x000, 0x10F),
        MakeKind(0x8A, 2, L"E", 0, 0, 999),
        MakeKind(3, 2, L"R", 12, 0x10, 0xF0),
        MakeKind(4, 2, L"S", 35, 0x00100000, 0x00300500),
        MakeKind(5, 2, L"T", 46, 0x00010010, 0x00020FF0),
        MakeKind(6, 2, L"D", 0, 10, 19),
    };
    // With notation 21 and last address 0x10F, the low field ends at 0x0F: two from 0x00E fit, a
    // third would need a carry. For 0x8A at 998, 4 words are 2 double words and end at 999, while
    // 5 round up to 3 and end at 1000. A last address of 0xF0 in bit notation covers bits up to
    // 0xFF, so 16 fit and 17 do not. With notation 35, three steps from 0x300 end at 0x500, the
    // last one.
    const RangeCase cases[] = {
        {"21: run inside the low field", 1, 0x00E, 2, 1},
        {"21: no carry into the next field", 1, 0x00E, 3, 0},
        {"21: upper field above the last", 1, 0x20E, 1, 0},
        {"21: second field start", 1, 0x100, 16, 1},
        {"16-bit part ends at 199", 0x8A, 198, 2, 1},
        {"run crossing 199/200", 0x8A, 198, 3, 0},
        {"double words halve the count", 0x8A, 998, 4, 1},
        {"double words past the end", 0x8A, 998, 5, 0},
        {"bit notation: last word to its last bit", 3, 0xF0, 16, 1},
        {"bit notation: one bit more", 3, 0xF0, 17, 0},
        {"bit notation: below the first", 3, 0x0F, 1, 0},
        {"35: steps of 0x100", 4, 0x00300300, 3, 1},
        {"35: past the last", 4, 0x00300300, 4, 0},
        {"35: low byte not checked", 4, 0x003005FF, 1, 1},
        {"46: steps of 0x10", 5, 0x00010FD0, 3, 1},
        {"46: past the last", 5, 0x00010FD0, 4, 0},
        {"46: upper field below", 5, 0x00000FD0, 1, 0},
        {"plain: whole run", 6, 10, 10, 1},
        {"plain: one too many", 6, 10, 11, 0},
        {"plain: below the first", 6, 9, 1, 0},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(info.IsAddressRangeValid(c.code, c.address, c.count), c.valid) << c.what;
    // The 32-bit part starts at exactly 200, which is why the run from 198 to 200 above is
    // refused.
    EXPECT_EQ(info.IsDoubleWordDevice(0x8A, 199), 0);
    EXPECT_EQ(info.IsDoubleWordDevice(0x8A, 200), 1);
}

// The selector sets the unit of the answer: 0 words, 1 double words, 2 bytes, 3 bits. Others give
// 0.
struct UnitsCase {
    const char* what;
    BYTE code;
    DWORD address;
    int selector;
    DWORD units;
};

// Counts what is left from an address up to and including the last one, limited to the part of the
// range the address belongs to.
TEST(PlcInfoQueries, UnitsToEnd)
{
    CPlcInfo info;
    info.plcType = 0x20;
    info.deviceKinds = {
        MakeKind(1, 2, L"D", 0, 0, 19),
        MakeKind(0x8A, 2, L"E", 0, 0, 999),
        MakeKind(3, 0, L"X", 21, 0x000, 0x10F),
        MakeKind(4, 2, L"S", 35, 0x00100000, 0x00300500),
        MakeKind(5, 4, L"L", 0, 0, 9),
    };
    // Addresses 10 to 19 are 10 words, which is 5 double words, 20 bytes or 160 bits. For 0x8A at
    // 150 the count stops at 199, giving 50. At 998 two double-word addresses remain, giving 4
    // words. With notation 21, address 0x103 has 13 bits left in its low field, from 3 to F.
    const UnitsCase cases[] = {
        {"words", 1, 10, 0, 10},
        {"double words", 1, 10, 1, 5},
        {"bytes", 1, 10, 2, 20},
        {"bits", 1, 10, 3, 160},
        {"unknown selector", 1, 10, 7, 0},
        {"the last word", 1, 19, 0, 1},
        {"past the last", 1, 20, 0, 0},
        {"16-bit part up to 199", 0x8A, 150, 0, 50},
        {"32-bit part", 0x8A, 998, 0, 4},
        {"bits to the end of the low field", 3, 0x103, 3, 13},
        {"double-word kind", 5, 8, 1, 2},
        // The low byte of notation 35 lies past the last one: nothing left,
        // never a wrapped count.
        {"low byte past the last", 4, 0x003005FF, 0, 0},
    };
    for (const UnitsCase& c : cases)
        EXPECT_EQ(info.UnitsToEnd(c.code, c.address, c.selector), c.units) << c.what;
}

// The reason is compared only for refused rows.
struct UsageCase {
    BYTE dataType;
    BYTE flags;
    int usage;
    int flag;
    int allowed;
    int reason;  // when refused
};

// Each row gets a fresh object with a single kind, so only the data type and flags of that row can
// affect the answer.
TEST(PlcInfoQueries, CheckDeviceUsage)
{
    const BYTE R = KIND_RESTRICTED, RO = KIND_READ_ONLY, C = KIND_COMMON;
    // Data types 0 and 1 are bit kinds, 2 to 4 word kinds, and 5 is neither. Reasons depend on the
    // rule that refuses: a read-only kind gives 21 at usages 5 and 6, a missing KIND_USAGE_16
    // gives 23, and a usage that does not suit the kind at all gives 26. The flag matters at usage
    // 10: a word kind with KIND_USAGE_10 is allowed with 0 and refused with reason 7 when it is 1,
    // while a bit kind passes with 1.
    const UsageCase cases[] = {
        // bit kinds
        {0, 0, 5, 0, 1, 0},        {0, RO, 5, 0, 0, 21},     {1, 0, 6, 0, 0, 26},
        {0, R, 7, 0, 1, 0},        {0, 0, 7, 0, 0, 24},      {0, 0, 8, 0, 1, 0},
        {1, 0, 9, 0, 1, 0},        {0, 0, 10, 1, 1, 0},      {0, 0, 11, 0, 0, 26},
        {0, R, 13, 0, 1, 0},       {0, 0, 13, 0, 0, 24},     {0, C, 14, 0, 0, 26},
        {0, KIND_USAGE_15, 15, 0, 0, 26}, {0, KIND_USAGE_16, 16, 0, 1, 0}, {0, 0, 16, 0, 0, 23},
        {0, R, 100, 0, 1, 0},      {0, 0, 101, 0, 0, 26},    {0, R, 102, 0, 1, 0},
        {0, 0, 104, 0, 1, 0},      {0, R, 104, 0, 0, 26},    {0, 0, 105, 0, 0, 26},
        {0, 0, 42, 0, 0, 26},      {0, 0, -1, 0, 0, 26},
        // word kinds
        {2, 0, 5, 0, 0, 26},       {2, 0, 6, 0, 1, 0},      {2, RO, 6, 0, 0, 21},
        {2, R, 6, 0, 0, 21},       {3, 0, 7, 0, 1, 0},      {3, RO, 7, 0, 0, 21},
        {2, 0, 7, 0, 0, 24},       {2, R, 8, 0, 0, 26},     {4, 0, 8, 0, 1, 0},
        {2, 0, 9, 0, 0, 26},       {2, KIND_USAGE_10, 10, 0, 1, 0}, {2, KIND_USAGE_10, 10, 1, 0, 7},
        {2, 0, 10, 0, 0, 7},       {4, 0, 10, 0, 1, 0},     {2, R, 11, 0, 0, 26},
        {2, 0, 12, 0, 1, 0},       {3, 0, 13, 0, 1, 0},     {2, 0, 13, 0, 0, 24},
        {2, C, 14, 0, 1, 0},       {2, C | R, 14, 0, 0, 26}, {2, 0, 14, 0, 0, 26},
        {2, KIND_USAGE_15, 15, 0, 1, 0}, {2, 0, 15, 0, 0, 22}, {2, 0, 16, 0, 0, 23},
        {2, 0, 100, 0, 1, 0},      {2, R, 101, 0, 0, 26},   {2, R, 103, 0, 0, 26},
        {2, 0, 104, 0, 0, 26},     {3, R, 105, 0, 1, 0},    {2, R, 105, 0, 0, 26},
        {2, 0, 105, 0, 1, 0},      {2, 0, -1, 0, 0, 26},
        // neither
        {5, 0, 8, 0, 0, 26},
    };
    for (const UsageCase& c : cases) {
        CPlcInfo info;
        info.deviceKinds = {MakeKind(1, c.dataType, L"K", 0, 0, 100, c.flags)};
        // -99 is not among the reasons in the table, so finding it again proves that an allowed
        // usage leaves the output alone.
        int reason = -99;
        const int allowed = info.CheckDeviceUsage(1, c.usage, c.flag, &reason);
        EXPECT_EQ(allowed, c.allowed) << "type " << int(c.dataType) << " flags " << int(c.flags) << " usage "
                                      << c.usage << " flag " << c.flag;
        EXPECT_EQ(reason, c.allowed ? -99 : c.reason)
            << "type " << int(c.dataType) << " flags " << int(c.flags) << " usage " << c.usage;
        // The reason output is optional, and leaving it out must not change the answer.
        EXPECT_EQ(info.CheckDeviceUsage(1, c.usage, c.flag, nullptr), c.allowed);
    }
}

TEST(PlcInfoQueries, CheckDeviceUsageAndRange)
{
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"D", 0, 0, 99), MakeKind(2, 0, L"M", 0, 0, 99, KIND_USAGE_16)};
    int reason = 0;
    // Ten words from 90 end at 99, the last address; one more ends at 100 and is refused with
    // reason 20.
    EXPECT_EQ(info.CheckDeviceUsageAndRange(MakeDevice(1, 90), 8, 0, &reason, 10), 1);
    EXPECT_EQ(info.CheckDeviceUsageAndRange(MakeDevice(1, 90), 8, 0, &reason, 11), 0);
    EXPECT_EQ(reason, 20);
    // Without a reason output only the usage counts.
    EXPECT_EQ(info.CheckDeviceUsageAndRange(MakeDevice(1, 90), 8, 0, nullptr, 11), 1);
    // Usage 16 on a bit kind counts 16 bits a word.
    EXPECT_EQ(info.CheckDeviceUsageAndRange(MakeDevice(2, 80), 16, 0, &reason, 1), 1);
    // One word from 90 would cover bits 90 to 105, past 99; from 80 it ended at 95.
    EXPECT_EQ(info.CheckDeviceUsageAndRange(MakeDevice(2, 90), 16, 0, &reason, 1), 0);
    EXPECT_EQ(reason, 20);
}

// Notations 21 and 22 split an address into fields. Two addresses are comparable only where their
// upper fields agree, so a larger number alone does not mean a later address.
TEST(PlcInfoQueries, AddressComparisons)
{
    CPlcInfo info;
    info.plcType = 1;
    info.deviceKinds = {
        MakeKind(1, 2, L"W", 22, 0x0000, 0xFFFF),  // fields 0xF, 0xF0, 0xF00, 0xF000
        MakeKind(2, 0, L"X", 21, 0x0000, 0xFFFFF),  // fields 0xFF, 0xF00, 0xF000, 0xF0000
        MakeKind(3, 2, L"D", 0, 0, 0xFFFF),
    };
    int diff = 0;
    // The difference is the second address minus the first, here 8 - 3 in the lowest field.
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(1, 0x123), MakeDevice(1, 0x128), diff, 1), 1);
    EXPECT_EQ(diff, 5);
    // The last argument of 1 requires equal upper fields, and the second field changes from 2 to
    // 3.
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(1, 0x123), MakeDevice(1, 0x133), diff, 1), 0);
    // With 0 the upper fields are ignored: only 1 - 3 counts, although 0x131 is the larger number.
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(1, 0x123), MakeDevice(1, 0x131), diff, 0), 1);
    EXPECT_EQ(diff, -2);
    // Bit kinds count their two low fields together.
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(2, 0x0F0), MakeDevice(2, 0x110), diff, 1), 1);
    EXPECT_EQ(diff, 0x20);
    // The third field differs as well, which goes beyond the two that are counted together.
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(2, 0x0F0), MakeDevice(2, 0x1110), diff, 1), 0);
    // Different kinds, and a code without a row, give no difference even at equal addresses.
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(1, 0), MakeDevice(2, 0), diff, 0), 0);
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(1, 0), MakeDevice(3, 0), diff, 1), 0);
    EXPECT_EQ(info.GetAddressDifference(MakeDevice(1, 0), MakeDevice(9, 0), diff, 0), 0);

    // Asks whether the second device is at or after the first; equal addresses count as yes.
    EXPECT_EQ(info.IsAddressNotBefore(MakeDevice(3, 10), MakeDevice(3, 10)), 1);
    EXPECT_EQ(info.IsAddressNotBefore(MakeDevice(3, 10), MakeDevice(3, 9)), 0);
    // 0x224 is the larger number, but its upper field differs, so the two are not comparable and
    // the answer is 0.
    EXPECT_EQ(info.IsAddressNotBefore(MakeDevice(1, 0x123), MakeDevice(1, 0x224)), 0);
    CDevice withPb = MakeDevice(3, 20);
    // Address 20 follows 10, yet a different PB number makes the answer 0.
    withPb.pbNumber = 4;
    EXPECT_EQ(info.IsAddressNotBefore(MakeDevice(3, 10), withPb), 0);
}

// These helpers are static and need no table. They return 0 on success and a negative value on
// refusal.
TEST(PlcInfoQueries, KindGroupsAndPbLimits)
{
    BYTE group = 0;
    // Several codes share one group: 15 belongs to group 13 and 49 to group 45, while 18 belongs
    // to none.
    EXPECT_EQ(CPlcInfo::GetKindGroup(15, group), 0);
    EXPECT_EQ(group, 13);
    EXPECT_EQ(CPlcInfo::GetKindGroup(49, group), 0);
    EXPECT_EQ(group, 45);
    EXPECT_EQ(CPlcInfo::GetKindGroup(18, group), -1);

    CDevice d = MakeDevice(13, 0);
    d.pbNumber = 500;
    BYTE out = 0;
    EXPECT_EQ(CPlcInfo::CheckPbKindGroup(d, out), 0);
    EXPECT_EQ(out, 13);
    // 500 is the highest PB number accepted, and one more gives -2.
    d.pbNumber = 501;
    EXPECT_EQ(CPlcInfo::CheckPbKindGroup(d, out), -2);
    // The number is still 501, so a result of -1 instead of -2 shows that the kind is checked
    // before the number.
    d.deviceCode = 14;
    EXPECT_EQ(CPlcInfo::CheckPbKindGroup(d, out), -1);
    EXPECT_EQ(CPlcInfo::CheckPbNumberLimit(501, out), -2);
    EXPECT_EQ(CPlcInfo::CheckPbNumberLimit(300, out), 0);
    // The output is a single byte, so 300 is cut to its low byte, 44, although the call succeeds.
    EXPECT_EQ(out, 300 & 0xFF);

    const BYTE source[4] = {1, 2, 3, 4};
    BYTE target[4] = {};
    EXPECT_EQ(CPlcInfo::ReverseBytes(source, target, 4), 0);
    EXPECT_EQ(target[0], 4);
    EXPECT_EQ(target[3], 1);
    // An odd length is refused, as is a null source on the next line.
    EXPECT_EQ(CPlcInfo::ReverseBytes(source, target, 3), -1);
    EXPECT_EQ(CPlcInfo::ReverseBytes(nullptr, target, 2), -1);
}

}  // namespace

namespace {

// Encoding turns the address into a word number and stores it with the highest byte first;
// decoding reverses both steps.
TEST(DeviceAddressBytes, EncodeAndDecode)
{
    CPlcInfo info;
    info.deviceKinds = {MakeKind(1, 2, L"R", 12, 0, 0xFFFFF)};
    info.deviceKinds[0].wordBase = 0x100;

    // Address 0x1230 counts bits: word 0x123 + base 0x100.
    BYTE out[5];
    // The 0xFF filling makes bytes that were not written visible.
    std::fill(std::begin(out), std::end(out), 0xFF);
    // The sum 0x123 + 0x100 is 0x223, stored in three bytes as 00 02 23.
    EncodeDeviceAddressBytes(out, 1, 0x1230, 3, &info);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x02);
    EXPECT_EQ(out[2], 0x23);
    EXPECT_EQ(out[3], 0xFF);
    int address = -1;
    // The return value is the number of bytes read. The base is taken off again and the rest
    // multiplied by 16: 0x123 * 16 = 0x1230.
    EXPECT_EQ(DecodeDeviceAddressBytes(out, 1, &address, 3, &info), 3);
    EXPECT_EQ(address, 0x1230);

    // One byte keeps the low byte of the word number.
    std::fill(std::begin(out), std::end(out), 0xFF);
    // The upper part of 0x223 is lost here, so this byte alone could not be decoded to the same
    // address.
    EncodeDeviceAddressBytes(out, 1, 0x1230, 1, &info);
    EXPECT_EQ(out[0], 0x23);
    EXPECT_EQ(out[1], 0xFF);

    // Other sizes write and read nothing.
    std::fill(std::begin(out), std::end(out), 0xFF);
    EncodeDeviceAddressBytes(out, 1, 0x1230, 0, &info);
    EncodeDeviceAddressBytes(out, 1, 0x1230, 5, &info);
    EXPECT_EQ(out[0], 0xFF);
    address = -1;
    // A refused size returns 0 and leaves the output at the -1 set before.
    EXPECT_EQ(DecodeDeviceAddressBytes(out, 1, &address, 5, &info), 0);
    EXPECT_EQ(address, -1);

    const BYTE four[4] = {0x12, 0x34, 0x56, 0x78};
    // Without PLC information there is no base or notation to apply, so the four bytes become the
    // address directly.
    EXPECT_EQ(DecodeDeviceAddressBytes(four, 1, &address, 4, nullptr), 4);
    EXPECT_EQ(address, 0x12345678);
}

}  // namespace
