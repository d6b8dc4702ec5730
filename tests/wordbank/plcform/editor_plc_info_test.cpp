// The editor's PLC information: where its rules differ from the shared
// object's.
#include "wordbank/plcform/editor_plc_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/wordbank/plcform/editor_plc_fixture.h"

namespace {

using wordbank::CPlcInfo;

// Each row is checked in both directions, so the address must be the first one of its word. The
// factor follows the notation: word 2 in notation 13 is 2 * 16 + 1 = 33, word 5 in notation 14 is
// 5 + 1 = 6, word 2 in notation 5 is 2 * 16 = 32, and word 7 in notation 9 is 7 * 2 = 14.
TEST(EditorPlcInfo, WordsAndAddressesByNotation)
{
    CPlcInfo info;
    info.deviceKinds = {EditorKind(1, L"B", 2, 13, 1, 0xFFF1), EditorKind(2, L"C", 2, 14, 1, 100),
                        EditorKind(3, L"T", 2, 20, 0, 1000), EditorKind(4, L"X", 0, 5, 0, 0x7F0),
                        EditorKind(5, L"H", 2, 9, 0, 100)};
    struct Case {
        BYTE code;
        DWORD word;
        DWORD address;
    };
    const Case cases[] = {
        {1, 2, 33}, {2, 5, 6},
        // Notation 20 counts words here, not bits.
        {3, 3, 3}, {4, 2, 32}, {5, 7, 14},
        // An unknown code keeps the number.
        {99, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.address, info.WordToAddress(c.code, c.word)) << "code " << int(c.code);
        EXPECT_EQ(c.word, info.AddressToWord(c.code, c.address)) << "code " << int(c.code);
    }
    EXPECT_EQ(1, info.GetWordStep(3));
    EXPECT_EQ(1u, info.WordsToAddressUnits(3, 1));
    EXPECT_EQ(16u, info.WordsToAddressUnits(4, 1));
    // Three words of a notation-5 kind are 48 addresses, so 0x20 moves on to 0x50.
    EXPECT_EQ(0x20u + 3 * 16, info.AddUnits(4, 0x20, 3));
}

// The count is scaled by the notation of the kind that partnerCode names, not by that of the kind
// asked about. A's partner has notation 3 and gives 3 * 16 = 48; D's has notation 8 and gives 3 *
// 8 = 24. Without a partner or a known code the count comes back unchanged.
TEST(EditorPlcInfo, PartnerUnitsByThePartnersNotation)
{
    CPlcInfo info;
    info.deviceKinds = {EditorKind(1, L"A", 2, 0, 0, 99), EditorKind(2, L"B", 0, 3, 0, 99),
                        EditorKind(3, L"C", 0, 8, 0, 99), EditorKind(4, L"D", 2, 0, 0, 99)};
    info.deviceKinds[0].partnerCode = 2;
    info.deviceKinds[3].partnerCode = 3;
    EXPECT_EQ(48u, info.ConvertToPartnerUnits(1, 3));
    EXPECT_EQ(24u, info.ConvertToPartnerUnits(4, 3));
    EXPECT_EQ(3u, info.ConvertToPartnerUnits(2, 3)) << "no partner";
    EXPECT_EQ(3u, info.ConvertToPartnerUnits(9, 3)) << "unknown code";
}

// For these types R changes its unit at address 200, so a run may lie on either side but not
// across: 150 + 60 - 1 = 209 crosses, while 140 + 60 - 1 = 199 just fits.
TEST(EditorPlcInfo, ThirtyTwoBitRangeOnlyForTypes20And21)
{
    CPlcInfo info;
    info.plcType = 0x20;
    info.deviceKinds = {EditorKind(0x8A, L"R", 2, 0, 0, 399)};
    EXPECT_EQ(0, info.IsAddressRangeValid(0x8A, 150, 60)) << "a run crossing 200";
    EXPECT_EQ(1, info.IsAddressRangeValid(0x8A, 140, 60));
    EXPECT_EQ(1, info.IsDoubleWordDevice(0x8A, 200));
    // From 200 on the units are halved: 399 + 3 - 1 passes only halved.
    EXPECT_EQ(1, info.IsAddressRangeValid(0x8A, 399, 2));
    // Halving rounds up: 2 units take one address and end at 399, but 3 units take two and would
    // end at 400.
    EXPECT_EQ(0, info.IsAddressRangeValid(0x8A, 399, 3));
    // Five units round up to three addresses, hence 203.
    EXPECT_EQ(203u, info.AddUnits(0x8A, 200, 5));

    // With another type the same run from 150 to 209 is an ordinary one inside 0 to 399.
    info.plcType = 0x28;
    EXPECT_EQ(0, info.IsDoubleWordDevice(0x8A, 200));
    EXPECT_EQ(1, info.IsAddressRangeValid(0x8A, 150, 60));
}

// In 32 bits, 0xFFFFFFFF + 2 - 1 wraps to 0 and 0xFFFFFFF0 + 0x20 - 1 wraps to 0xF. Both would
// look like small, valid end addresses if the check compared the plain sum.
TEST(EditorPlcInfo, RangeCheckDoesNotWrapAtTheTopOfTheAddressSpace)
{
    CPlcInfo info;
    info.deviceKinds = {EditorKind(1, L"D", 2, 0, 0, 0xFFFFFFFF)};
    EXPECT_EQ(1, info.IsAddressRangeValid(1, 0xFFFFFFFF, 1));
    EXPECT_EQ(0, info.IsAddressRangeValid(1, 0xFFFFFFFF, 2));
    EXPECT_EQ(0, info.IsAddressRangeValid(1, 0xFFFFFFF0, 0x20));

    info.deviceKinds = {EditorKind(1, L"D", 2, 0, 10, 100)};
    const DWORD huge = 0xFFFFFFFF;
    DWORD address = 5;
    // A count larger than the whole kind yields 0, which is below the kind's first address of 10,
    // so callers cannot take the result as being in range.
    info.ClampAddressToRange(1, address, &huge);
    EXPECT_EQ(0u, address) << "a count beyond the kind must not wrap past its end";
    address = 5;
    // Without a count only the bounds apply, and 5 is raised to the first address.
    info.ClampAddressToRange(1, address, nullptr);
    EXPECT_EQ(10u, address);
    address = 500;
    const DWORD two = 2;
    // With a count of 2 the result is 100 - 2 = 98, one lower than the last start that would fit,
    // 99.
    info.ClampAddressToRange(1, address, &two);
    EXPECT_EQ(98u, address);
}

// Filter 0 finds data types 0 and 4, and filter 1 finds 2, 3 and 4, so the type-4 kind L answers
// to both. A hidden kind is still found, names are case-sensitive, and 255 stands for no match, as
// for the empty name.
TEST(EditorPlcInfo, NameFiltersFindHiddenKindsAndType4)
{
    CPlcInfo info;
    info.deviceKinds = {EditorKind(1, L"X", 0, 0, 0, 9), EditorKind(2, L"D", 2, 0, 0, 9),
                        EditorKind(3, L"L", 4, 0, 0, 9), EditorKind(4, L"H", 3, 0, 0, 9, 0, KIND_HIDDEN)};
    struct Case {
        const wchar_t* name;
        int filter;
        BYTE expected;
    };
    const Case cases[] = {
        {L"X", 0, 1}, {L"D", 0, 255}, {L"L", 0, 3}, {L"X", 1, 255}, {L"D", 1, 2}, {L"L", 1, 3},
        {L"H", 1, 4}, {L"H", 7, 4}, {L"x", 0, 255}, {L"", 7, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, info.FindDeviceCodeByName(c.name, c.filter))
            << testing::PrintToString(std::wstring(c.name)) << " filter " << c.filter;
}

// Bit 255 means no bit, so no suffix is written; other bits follow a dash as a hex digit, 10 as
// "-A". The kind's digits are a minimum width: 12 is padded to 0012, while 12345 keeps its five
// digits. An unknown code gives the text "-6" here but an empty address text, so the two calls
// report it differently.
TEST(EditorPlcInfo, DeviceTexts)
{
    CPlcInfo info;
    FillDisplayKinds(info);
    info.deviceKinds.push_back(EditorKind(0x30, L"Q", 2, 30, 0, 9999, 4));
    info.deviceKinds.push_back(EditorKind(0x31, L"Y", 2, 7, 0, 0xFFF));
    struct Case {
        BYTE code;
        DWORD address;
        BYTE bit;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {0xA6, 12, 255, L"WD0012"},
        {0xA6, 12345, 255, L"WD12345"},
        {0xA7, 0xAB, 255, L"WH0AB"},
        {0xA6, 7, 10, L"WD0007-A"},
        // Notations past 18 write no digits, only the padding.
        {0x30, 1234, 255, L"Q0000"},
        {0x30, 1234, 3, L"Q0000-3"},
        {0x31, 0x25, 255, L"Y2-5"},
        {0x77, 1, 255, L"-6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.expected), std::wstring(info.GetDeviceText(c.code, c.address, c.bit)))
            << "code " << int(c.code) << " address " << c.address;
    EXPECT_EQ(L"", std::wstring(info.GetAddressText(0x77, 1, 255)));
}

// Result 0 is success. The rows show -6 where no searched kind matches the name, and -1 where a
// kind matches but its address, bit, run or usage is refused, or the text is empty.
TEST(EditorPlcInfo, ParseDeviceTextByUsage)
{
    CPlcInfo info;
    FillDisplayKinds(info);
    // WDX and WHF overlap the names WD and WH on purpose, to show how a name is separated from its
    // address.
    info.deviceKinds.push_back(EditorKind(0x20, L"WDX", 3, 0, 0, 99, 0, KIND_COMMON));
    info.deviceKinds.push_back(EditorKind(0x21, L"WHF", 2, 0, 0, 0xFF, 0, KIND_COMMON));
    struct Case {
        const wchar_t* text;
        int usage;
        DWORD count;
        int result;
        BYTE code;
        DWORD address;
    };
    const Case cases[] = {
        {L"WD100", 14, 1, 0, 0xA6, 100},
        {L"  wd0100 ", 14, 1, 0, 0xA6, 100},
        {L"WDX5", 14, 1, 0, 0x20, 5},         // the longer name wins
        {L"WH1F", 14, 1, 0, 0xA7, 0x1F},
        {L"WHF", 14, 1, 0, 0xA7, 0xF},        // a whole name ending in a hex digit: the digit is the address
        {L"\xFF37\xFF24" L"1", 14, 1, -6, 0, 0},  // full-width letters are not converted
        {L"WN5", 14, 1, -1, 0, 0},            // not common
        {L"WS5", 14, 1, -1, 0, 0},            // hidden
        {L"WS5", 101, 1, 0, 0xA8, 5},         // usage 101 checks nothing of the kind
        {L"WD9999", 14, 1, 0, 0xA6, 9999},
        {L"WD9999", 14, 2, -1, 0, 0},         // the run passes the last address
        {L"WD5-3", 14, 1, -1, 0, 0},          // usage 14 takes no bit
        {L"WD5-3", 12, 1, 0, 0xA6, 5},
        {L"WD5-4", 12, 1, -1, 0, 0},
        {L"WD5", 12, 1, -1, 0, 0},            // usage 12 needs a bit
        {L"M5", 14, 1, -6, 0, 0},             // bit kinds are not searched
        {L"M5", 9, 1, 0, 0x03, 5},
        {L"M5-1", 9, 1, -1, 0, 0},
        {L"WDZ", 14, 1, -1, 0, 0},
        {L"", 14, 1, -1, 0, 0},
        {L"ZZ5", 14, 1, -6, 0, 0},
    };
    for (const Case& c : cases) {
        BYTE code = 0, bit = 0;
        DWORD address = 0;
        const int result = info.ParseDeviceText(c.text, code, address, bit, c.usage, c.count);
        EXPECT_EQ(c.result, result) << testing::PrintToString(std::wstring(c.text)) << " usage " << c.usage;
        // The outputs are compared only when parsing succeeded as expected; a wrong result has
        // already been reported above.
        if (result == 0 && c.result == 0) {
            EXPECT_EQ(c.code, code) << testing::PrintToString(std::wstring(c.text));
            EXPECT_EQ(c.address, address) << testing::PrintToString(std::wstring(c.text));
        }
        // The yes/no check has to agree with the parser on every row, whichever error the parser
        // gives.
        EXPECT_EQ(result == 0 ? 1 : 0, info.IsValidDeviceText(c.text, c.usage, c.count));
    }
}

// Records: the code byte, the word number big-endian, a bit byte for word
// kinds when asked.
class EditorRecords : public testing::Test {
protected:
    // R stores its number in one byte, X and D in two, so records without a bit byte are 2 or 3
    // bytes long. Type 0x21 turns on the halved form of R.
    void SetUp() override
    {
        info.plcType = 0x21;
        info.deviceKinds = {EditorKind(0x8A, L"R", 2, 0, 0, 999, 0, 0, 1), EditorKind(0x10, L"X", 0, 5, 0, 0xFF0),
                            EditorKind(0x11, L"D", 2, 0, 0, 0xFFFF, 0, 0, 2)};
    }

    CPlcInfo info;
};

// From address 200 on, R is stored under code 0x86 with twice the distance from 200. The byte 0x0A
// is 10, so the address is 200 + 10 / 2 = 205, and encoding 205 gives (205 - 200) * 2 = 10 again.
TEST_F(EditorRecords, HalvedCodeOfTheThirtyTwoBitRange)
{
    const BYTE bytes[] = {0x86, 0x0A};
    CByteCursor cursor(bytes, sizeof bytes);
    BYTE code = 0, bit = 0;
    DWORD address = 0;
    EXPECT_EQ(2, info.DecodeDeviceRecord(cursor, code, address, bit, 0));
    EXPECT_EQ(0x8A, code);
    EXPECT_EQ(205u, address);

    BYTE out[wordbank::RECORD_MAX_SIZE] = {};
    ASSERT_EQ(2, info.EncodeDeviceRecord(out, 0x8A, 205, 255, 0));
    EXPECT_EQ(0x86, out[0]);
    EXPECT_EQ(0x0A, out[1]);

    // Outside the 32-bit range types 0x86 has no special meaning, and since the table has no such
    // kind it is unknown.
    info.plcType = 0x22;
    CByteCursor again(bytes, sizeof bytes);
    EXPECT_EQ(wordbank::RECORD_UNKNOWN_CODE, info.DecodeDeviceRecord(again, code, address, bit, 0));
}

TEST_F(EditorRecords, RoundTripsAndFailures)
{
    BYTE out[wordbank::RECORD_MAX_SIZE];
    // One code byte, two number bytes with the high one first, and the bit byte make 4.
    ASSERT_EQ(4, info.EncodeDeviceRecord(out, 0x11, 0x1234, 7, 1));
    const std::vector<BYTE> want = {0x11, 0x12, 0x34, 7};
    EXPECT_EQ(want, std::vector<BYTE>(out, out + 4));
    // An unknown code is encoded as zero bytes, not as a negative error.
    EXPECT_EQ(0, info.EncodeDeviceRecord(out, 0x55, 1, 255, 0));

    struct Case {
        std::vector<BYTE> bytes;
        int withBit;
        int result;
    };
    // A code missing from the table gives -8, even with bytes after it. Data that ends before the
    // code, within the number or before a requested bit byte gives -9.
    const Case cases[] = {
        {{0x11, 0x12, 0x34, 7}, 1, 4},
        {{0x10, 0x00, 0x03}, 1, 3},  // bit kinds carry no bit byte
        {{0x55, 0, 0}, 0, -8},
        {{}, 0, -9},
        {{0x11}, 0, -9},
        {{0x11, 0x12}, 0, -9},
        {{0x11, 0x12, 0x34}, 1, -9},
    };
    for (const Case& c : cases) {
        BYTE code, bit;
        DWORD address;
        CByteCursor cursor(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.result, info.DecodeDeviceRecord(cursor, code, address, bit, c.withBit))
            << testing::PrintToString(c.bytes);
    }
    BYTE code, bit;
    DWORD address;
    // The cursor reads from the bytes held in `cases`, which outlive it. The stored number 3 is a
    // word number, so the address is 3 * 16 = 0x30.
    CByteCursor bits(cases[1].bytes.data(), 3);
    info.DecodeDeviceRecord(bits, code, address, bit, 1);
    EXPECT_EQ(0x30u, address) << "word 3 of a notation-5 kind";
}

// A record file over a byte vector that can refuse its writes.
class CMemoryRecordFile : public wordbank::IRecordFile {
public:
    std::vector<BYTE> bytes;
    size_t position = 0;
    bool failWrites = false;

    // Reading past the end returns fewer bytes than asked, down to 0, which is how the decoder
    // gets to see a cut-off record.
    size_t Read(BYTE* buffer, size_t count) override
    {
        size_t n = 0;
        for (; n < count && position < bytes.size(); ++n)
            buffer[n] = bytes[position++];
        return n;
    }
    // Data is appended whatever the read position is, so records can be written first and then
    // read from the start without a rewind. A refused write leaves the bytes unchanged.
    bool Write(const BYTE* data, size_t count) override
    {
        if (failWrites)
            return false;
        bytes.insert(bytes.end(), data, data + count);
        return true;
    }
};

// The same records pass through the IRecordFile and the stdio overloads, which must report the
// same sizes and errors as the buffer form.
TEST_F(EditorRecords, FileFormsWriteAndReadBack)
{
    CMemoryRecordFile file;
    EXPECT_EQ(3, info.WriteDeviceRecord(file, 0x11, 0x0102, 255, 0));
    // Address 300 is in the halved range: (300 - 200) * 2 = 200 still fits the single number byte,
    // so the record takes 2 bytes.
    EXPECT_EQ(2, info.WriteDeviceRecord(file, 0x8A, 300, 255, 0));
    BYTE code, bit;
    DWORD address;
    EXPECT_EQ(3, info.DecodeDeviceRecord(file, code, address, bit, 0));
    EXPECT_EQ(0x0102u, address);
    EXPECT_EQ(2, info.DecodeDeviceRecord(file, code, address, bit, 0));
    EXPECT_EQ(300u, address);
    // Both records have been used up, so the read position is at the end and the next decode finds
    // no code byte.
    EXPECT_EQ(-9, info.DecodeDeviceRecord(file, code, address, bit, 0));
    file.failWrites = true;
    EXPECT_EQ(-10, info.WriteDeviceRecord(file, 0x11, 1, 255, 0));

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(4, info.WriteDeviceRecord(stream, 0x11, 0xBEEF, 2, 1));
    // C requires a repositioning call between writing and reading the same stream; this one also
    // returns to the first record.
    std::rewind(stream);
    EXPECT_EQ(4, info.DecodeDeviceRecord(stream, code, address, bit, 1));
    EXPECT_EQ(0xBEEFu, address);
    EXPECT_EQ(2, bit);
    EXPECT_EQ(-9, info.DecodeDeviceRecord(stream, code, address, bit, 1));
    std::fclose(stream);
}

// Assignment copies the device table, default devices and model texts, but not everything: the
// target keeps its own number limits and last error.
TEST(EditorPlcInfo, AssignmentKeepsOwnNumberLimitsAndError)
{
    CPlcInfo source;
    FillDisplayKinds(source);
    source.plcName = L"Display";
    source.numberSetting1 = {5, 99, 1, 16};
    source.lastError = -5;
    source.defaultDevices.codes[3] = 0xA6;
    // Codes and texts are parallel lists: the text at an index belongs to the code at the same
    // index.
    source.modelTextsA.codes = {0x31};
    source.modelTextsA.texts = {L"Internal"};
    CPlcInfo copy;
    // This differs from the source's -5, so the check below can tell a kept error from a copied
    // one.
    copy.lastError = 7;
    copy = source;
    EXPECT_EQ(source.deviceKinds.size(), copy.deviceKinds.size());
    EXPECT_EQ(5, copy.numberSetting1.mode);
    // The mode comes across, but 63 appears nowhere in the source's settings: it is the copy's own
    // limit.
    EXPECT_EQ(63, copy.numberSetting1.maxValue);
    EXPECT_EQ(7, copy.lastError);
    EXPECT_EQ(0xA6, copy.defaultDevices.codes[3]);
    EXPECT_EQ(L"Internal", std::wstring(copy.GetModelTextA(0x31)));
    // A code without a model text gives an empty string.
    EXPECT_EQ(L"", std::wstring(copy.GetModelTextA(0x32)));
}

}  // namespace
