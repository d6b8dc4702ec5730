// Reading and building the display's binary device records.
#include <gtest/gtest.h>

#include "platform/byte_cursor.h"
#include "plcinfo/sysfile/device_record.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

// The model number alone picks the record layout in these tests, so one CPlcInfo can be read or
// written in several layouts by passing another of these values.
constexpr int SHORT_MODEL = 0x10;  // short records
constexpr int LONG_MODEL = 0x20;   // long records, prefix low bits kept
constexpr int PLAIN_LONG = 0x30;   // long records, prefix low bits dropped
constexpr int UNIT_MODEL = 0x39;   // unit records

// The byte count and the cursor position are reported apart, because a failed read returns an
// error code and only the position then tells how many bytes were taken.
int ReadBytes(CPlcInfo& info, const Bytes& bytes, CDevice& device, int model, int flags = 0, size_t* used = nullptr)
{
    CByteCursor cursor(bytes.data(), bytes.size());
    int r = ReadDeviceRecordFromCursor(info, cursor, device, model, flags);
    // Taken after failures too, which the unknown-code test relies on.
    if (used)
        *used = cursor.Position();
    return r;
}

// A negative builder result becomes an empty Bytes, so a test sees a refused device as an empty
// record and never compares unwritten buffer contents.
Bytes Encode(CPlcInfo& info, const CDevice& device, int model, int flags = 0)
{
    BYTE out[MAX_DEVICE_RECORD_SIZE];
    int n = BuildDeviceRecord(info, out, device, model, flags);
    return n < 0 ? Bytes() : Bytes(out, out + n);
}

// Fields without a parameter, such as bit, pbNumber, sNumber and the prefix parts, keep the
// defaults of CDevice. A test that needs them sets them on the returned device.
CDevice Device(BYTE code, int address, BYTE unit = 0, short station = 0)
{
    CDevice d;
    d.deviceCode = code;
    d.address = address;
    d.plcUnit = unit;
    d.station = station;
    return d;
}

// An IRecordFile over memory that can be told to fail.
class CMemoryRecordFile : public IRecordFile {
public:
    // Running out of data is not a failure here: the call returns true with got below count, down
    // to 0 at the end. Only failReads returns false, and got is then left as the caller had it.
    bool Read(BYTE* out, UINT count, UINT& got) override
    {
        if (failReads)
            return false;
        got = 0;
        while (got < count && pos < data.size())
            out[got++] = data[pos++];
        return true;
    }
    // Appends at the end whatever pos is, and a failing write stores nothing.
    bool Write(const BYTE* in, UINT count) override
    {
        if (failWrites)
            return false;
        data.insert(data.end(), in, in + count);
        return true;
    }
    Bytes data;
    // Moved by Read alone. A test that reads the same data twice has to set it back to 0.
    size_t pos = 0;
    bool failReads = false;
    bool failWrites = false;
};

// ---- short records ----

TEST(DeviceRecordRead, ShortRecordTakesTheKindsAddressBytes)
{
    // Address bytes are stored highest first: 0x01, 0x2C is 1 * 256 + 44 = 300. The four-byte case
    // sets the top bit, so the expected address is a negative int and needs the cast.
    struct Case {
        BYTE addressBytes;
        Bytes value;
        int word;
    } cases[] = {
        {1, {0x12}, 0x12},
        {2, {0x01, 0x2C}, 300},
        {3, {0x01, 0x02, 0x03}, 0x010203},
        {4, {0x81, 0x02, 0x03, 0x04}, static_cast<int>(0x81020304u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.addressBytes) << " address bytes");
        CPlcInfo info;
        info.deviceKinds = {Kind(0x10, 2, 0, c.addressBytes)};
        Bytes record = ShortRecord(0x10, c.value);
        record.push_back(0x07); // a bit byte, read only when asked for
        CDevice d;
        size_t used = 0;
        // One code byte plus the kind's address bytes. With RECORD_WITH_BIT below, the count grows
        // by one for the bit byte.
        EXPECT_EQ(1 + c.addressBytes, ReadBytes(info, record, d, SHORT_MODEL, 0, &used));
        EXPECT_EQ(c.word, d.address);
        // 255 stands in bit when no bit part was read.
        EXPECT_EQ(255, d.bit);
        CDevice withBit;
        EXPECT_EQ(2 + c.addressBytes, ReadBytes(info, record, withBit, SHORT_MODEL, RECORD_WITH_BIT));
        EXPECT_EQ(7, withBit.bit);
        // Measured by the first read, which must leave the trailing bit byte in the source.
        EXPECT_EQ(record.size() - 1, used);
    }
}

// The kind has notation 12 and word base 100, so stored word 103 is 3 words above the base and
// becomes address 3 * 16 = 48.
TEST(DeviceRecordRead, WordNumberBecomesTheKindsAddress)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 12, 2, 0, 255, 100)};
    CDevice d;
    EXPECT_EQ(3, ReadBytes(info, ShortRecord(0x10, {0x00, 103}), d, SHORT_MODEL));
    EXPECT_EQ(48, d.address);
}

TEST(DeviceRecordRead, UnknownCodeConsumesNothingMore)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 0, 2)};
    CDevice d;
    // A value found neither in the record nor among the kinds, so the last check can tell that a
    // failed read leaves the device's code alone.
    d.deviceCode = 0x55;
    size_t used = 0;
    EXPECT_EQ(RECORD_UNKNOWN_CODE, ReadBytes(info, ShortRecord(0x77, {1, 2}), d, SHORT_MODEL, 0, &used));
    // Only the code byte is gone, since the length of the address is known only once the kind is
    // found.
    EXPECT_EQ(1u, used);
    EXPECT_EQ(0x55, d.deviceCode);
}

// Cuts each record at every length from 0 up to one byte short of full, so the source ends once
// inside each field. The full length is left out because it would read successfully.
TEST(DeviceRecordRead, EveryShortSourceGivesMinus9)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 0, 2)};
    const struct {
        int model;
        Bytes full;
    } cases[] = {{SHORT_MODEL, ShortRecord(0x10, {1, 2})},
                 {LONG_MODEL, LongRecord(0, 1, 0x10, 5)},
                 {UNIT_MODEL, UnitRecord(0, LongRecord(0, 1, 0x10, 5))}};
    for (const auto& c : cases)
        for (size_t n = 0; n < c.full.size(); ++n) {
            Bytes part(c.full.begin(), c.full.begin() + static_cast<long>(n));
            CDevice d;
            EXPECT_EQ(RECORD_SOURCE_ENDED, ReadBytes(info, part, d, c.model)) << "model " << c.model << ", " << n;
        }
}

// ---- long records ----

TEST(DeviceRecordRead, LongRecordPrefixAndStation)
{
    // The first byte 0xC5 is binary 11 000101: the top two bits give prefixHigh 3, the low six
    // give prefixLow 5. PLAIN_LONG keeps the first part and reports 0 for the second.
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 0, 2)};
    CDevice d;
    // Seven bytes: prefix, station, code and a four-byte word, even though this kind has only two
    // address bytes. The kind's count matters for short records.
    EXPECT_EQ(7, ReadBytes(info, LongRecord(0xC5, 9, 0x10, 0x1234), d, LONG_MODEL));
    EXPECT_EQ(3, d.prefixHigh);
    EXPECT_EQ(5, d.prefixLow);
    EXPECT_EQ(9, d.station);
    EXPECT_EQ(0x1234, d.address);
    CDevice plain;
    ReadBytes(info, LongRecord(0xC5, 9, 0x10, 0x1234), plain, PLAIN_LONG);
    EXPECT_EQ(3, plain.prefixHigh);
    EXPECT_EQ(0, plain.prefixLow);
}

// The low four bits of the word are the bit number and the rest is the address: 0x1235 splits into
// 0x123 and bit 5. The hidden code 0x30 is replaced by its partner code 0x31.
TEST(DeviceRecordRead, HiddenKindWithBitPartBecomesItsPartner)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x30, 2, 0, 2, KIND_HIDDEN, 0x31), Kind(0x31, 2, 0, 2)};
    CDevice d;
    EXPECT_EQ(7, ReadBytes(info, LongRecord(0, 0, 0x30, 0x1235), d, LONG_MODEL, RECORD_WITH_BIT));
    EXPECT_EQ(0x31, d.deviceCode);
    EXPECT_EQ(0x123, d.address);
    EXPECT_EQ(5, d.bit);
}

// PLC types 0x20/0x21 keep double words under 0x86 (0x28/0x29: 0x68) with
// word numbers counted in halves from 200.
TEST(DeviceRecordRead, RemappedCodesAroundWord200)
{
    // A remapped word becomes 200 + word / 2, rounded down: 100 gives 250, 0 gives 200 and 7 gives
    // 203. The row that already holds 0x8A passes through with its word unchanged.
    struct Case {
        BYTE plcType, code;
        DWORD word;
        BYTE expectCode;
        int expectAddress;
    } cases[] = {
        {0x20, 0x86, 100, 0x8A, 250}, {0x21, 0x86, 0, 0x8A, 200},   {0x20, 0x8A, 100, 0x8A, 100},
        {0x28, 0x68, 7, 0x27, 203},   {0x29, 0x68, 100, 0x27, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.plcType) << " code " << int(c.code));
        CPlcInfo info;
        info.plcType = c.plcType;
        // Only the resulting code is registered, so the read succeeds only if the remap happens
        // before the kind is looked up.
        info.deviceKinds = {Kind(c.expectCode, 2, 0, 2)};
        CDevice d;
        EXPECT_EQ(7, ReadBytes(info, LongRecord(0, 0, c.code, c.word), d, LONG_MODEL));
        EXPECT_EQ(c.expectCode, d.deviceCode);
        EXPECT_EQ(c.expectAddress, d.address);
    }
}

// ---- unit records ----

class UnitRecordTest : public ::testing::Test {
protected:
    // Each code is known to one unit only, 0x10 to unit 0 and 0x11 to unit 1, so a successful read
    // shows whose kinds were used. Unit 2 gets no kinds here.
    void SetUp() override
    {
        unit0.plcType = 0x30;
        unit0.deviceKinds = {Kind(0x10, 2, 0, 2)};
        auto unit1 = MakeUnit(1, 0x31);
        unit1->deviceKinds = {Kind(0x11, 2, 0, 2)};
        unit0.units.push_back(std::move(unit1));
        unit0.units.push_back(MakeUnit(2, 255));
    }
    CPlcInfo unit0;
};

TEST_F(UnitRecordTest, UnitWithoutPlcGoesToTheFirstConfiguredUnit)
{
    // The low two bits of 0xFE are 2, so the record names unit 2. Code 0x10 is found only through
    // unit 0, yet the device still reports unit 2.
    const Bytes record = UnitRecord(0xFE, LongRecord(0, 4, 0x10, 0x22));
    CDevice d;
    // One unit byte in front of the seven bytes of a long record.
    EXPECT_EQ(8, ReadBytes(unit0, record, d, UNIT_MODEL));
    EXPECT_EQ(2, d.plcUnit);
    EXPECT_EQ(0x22, d.address);
    EXPECT_EQ(0, d.prefixHigh);

    // The file-object form keeps the record's own unit, which has no kinds.
    CMemoryRecordFile file;
    file.data = record;
    CDevice viaObject;
    EXPECT_EQ(RECORD_UNKNOWN_CODE, ReadDeviceRecord(unit0, file, viaObject, UNIT_MODEL, 0));
}

// Station 0xEE in the record comes back as station 0 when unit 1 decodes it.
TEST_F(UnitRecordTest, UnitObjectsReadStation0xEEAs0)
{
    CDevice d;
    EXPECT_EQ(8, ReadBytes(unit0, UnitRecord(1, LongRecord(0, 0xEE, 0x11, 3)), d, UNIT_MODEL));
    EXPECT_EQ(1, d.plcUnit);
    EXPECT_EQ(0, d.station);
    EXPECT_EQ(0x11, d.deviceCode);
}

// ---- PB/S records ----

class PbsRecordTest : public ::testing::Test {
protected:
    // The kinds cover the forms tested below: 13 and 45 read as group records, 0x20 as an S record
    // and 0x21 as a plain one. Their addressBytes of 0 does not shorten the address.
    void SetUp() override
    {
        info.pbsEnabled = 1;
        info.deviceKinds = {Kind(13, 1, 52, 0), Kind(45, 3, 53, 0), Kind(0x20, 1, 55, 0), Kind(0x21, 2, 0, 0),
                            Kind(0x40, 2, 0, 2, KIND_COMMON)};
    }
    CPlcInfo info;
};

TEST_F(PbsRecordTest, ThreeForms)
{
    // Group and S records use byte 3 for the PB or S number and bytes 4 to 6 for the address.
    // Plain records hold a 12-bit PB and a 20-bit address, so 12 31 56 78 splits into PB 0x123 and
    // address 0x15678. All ones in the PB part, 0xFF or 0xFFF, reads as 0xFFFF. Stored code 15
    // comes back as 13.
    struct Case {
        const char* name;
        Bytes bytes;
        BYTE code;
        WORD pb;
        BYTE s;
        int address;
    } cases[] = {
        {"group", {0x05, 0x10, 15, 7, 0x01, 0x02, 0x03}, 13, 7, 255, 0x010203},
        {"group without PB", {0x00, 0x00, 45, 0xFF, 0, 0, 9}, 45, 0xFFFF, 255, 9},
        {"S", {0x00, 0x00, 0x20, 4, 0x0A, 0x0B, 0x0C}, 0x20, 0xFFFF, 4, 0x0A0B0C},
        {"plain", {0x00, 0x00, 0x21, 0x12, 0x31, 0x56, 0x78}, 0x21, 0x123, 255, 0x15678},
        {"plain without PB", {0x00, 0x00, 0x21, 0xFF, 0xF3, 0x00, 0x01}, 0x21, 0xFFFF, 255, 0x30001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDevice d;
        EXPECT_EQ(7, DecodePbsDeviceRecord(info, c.bytes.data(), c.bytes.size(), d, LONG_MODEL));
        EXPECT_EQ(c.code, d.deviceCode);
        EXPECT_EQ(c.pb, d.pbNumber);
        EXPECT_EQ(c.s, d.sNumber);
        EXPECT_EQ(c.address, d.address);
    }
    CDevice d;
    // The low two bits of the first byte are the high part of the station: 0x07 gives 3, and with
    // the second byte 0x10 the station is 0x310. The bits above them give prefixLow 1.
    const Bytes first = {0x07, 0x10, 15, 7, 1, 2, 3};
    DecodePbsDeviceRecord(info, first.data(), first.size(), d, LONG_MODEL);
    EXPECT_EQ(1, d.prefixLow);
    EXPECT_EQ(0x310, d.station);
}

TEST_F(PbsRecordTest, ShortOrUnknownRecords)
{
    const Bytes unknown = {0, 0, 0x77, 0, 0, 0, 0};
    CDevice d;
    EXPECT_EQ(RECORD_UNKNOWN_CODE, DecodePbsDeviceRecord(info, unknown.data(), unknown.size(), d, LONG_MODEL));
    // The length is checked before the code: six bytes already include the unknown 0x77, but the
    // result is still the short-source code. UNIT_MODEL needs an eighth byte, so seven are too few
    // there.
    EXPECT_EQ(RECORD_SOURCE_ENDED, DecodePbsDeviceRecord(info, unknown.data(), 6, d, LONG_MODEL));
    EXPECT_EQ(RECORD_SOURCE_ENDED, DecodePbsDeviceRecord(info, unknown.data(), 7, d, UNIT_MODEL));
}

TEST_F(PbsRecordTest, WriterFormsAndStations)
{
    // PB 0x123 and address 0x45678 share the fourth and fifth bytes: 0x12, then 0x3 and 0x4 packed
    // into 0x34.
    CDevice plain = Device(0x21, 0x45678);
    plain.pbNumber = 0x123;
    EXPECT_EQ((Bytes{0, 0, 0x21, 0x12, 0x34, 0x56, 0x78}), Encode(info, plain, LONG_MODEL));

    // No PB number was set, and the group form writes that as 0xFF.
    CDevice group = Device(13, 0x0A0B0C);
    EXPECT_EQ((Bytes{0, 0, 13, 0xFF, 0x0A, 0x0B, 0x0C}), Encode(info, group, LONG_MODEL));

    CDevice s = Device(0x20, 0x10203);
    s.sNumber = 9;
    // prefixLow sits above the two station bits, so 2 is stored as 2 * 4 = 0x08.
    s.prefixLow = 2;
    EXPECT_EQ((Bytes{0x08, 0, 0x20, 9, 0x01, 0x02, 0x03}), Encode(info, s, LONG_MODEL));

    // A common kind is no PB/S record.
    EXPECT_EQ((Bytes{0, 0, 0x40, 0, 0, 0, 5}), Encode(info, Device(0x40, 5), LONG_MODEL));

    // A unit-1 device whose station lies above 63 gets the lower limit.
    auto unit1 = MakeUnit(1, 0x31);
    unit1->pbsEnabled = 1;
    unit1->deviceKinds = info.deviceKinds;
    info.units.push_back(std::move(unit1));
    // Station 70 must leave no trace in the record, neither in the two station bits of byte 0 nor
    // in byte 1. Station 5 on the same unit is written as it is.
    CDevice distant = Device(0x21, 1, 1, 70);
    Bytes record = Encode(info, distant, LONG_MODEL);
    ASSERT_EQ(7u, record.size());
    EXPECT_EQ(0, record[0] & 3);
    EXPECT_EQ(0, record[1]);
    EXPECT_EQ(5, Encode(info, Device(0x21, 1, 1, 5), LONG_MODEL)[1]);

    // An unknown code builds nothing.
    EXPECT_TRUE(Encode(info, Device(0x77, 1), LONG_MODEL).empty());
}

// The PB/S readers take the unit from bits 1-0 of the first byte and decode
// with that unit's kinds.
TEST_F(PbsRecordTest, ReadersRouteByTheFirstByte)
{
    auto unit1 = MakeUnit(1, 0x31);
    unit1->pbsEnabled = 1;
    // Code 0x50 exists in unit 1 only, so decoding with unit 0's kinds would give
    // RECORD_UNKNOWN_CODE.
    unit1->deviceKinds = {Kind(0x50, 2, 0, 0)};
    info.units.push_back(std::move(unit1));
    // After the unit byte, 00 02 is station 2, 50 the code, and 00 10 00 07 splits into PB 0x001
    // and address 0x00007.
    const Bytes record = UnitRecord(0x01, {0x00, 0x02, 0x50, 0x00, 0x10, 0x00, 0x07});

    CTempFile temp;
    ASSERT_TRUE(temp.Write(record));
    FILE* file = std::fopen(temp.NarrowPath().c_str(), "rb");
    ASSERT_TRUE(file);
    CDevice viaHandle;
    EXPECT_EQ(8, ReadPbsDeviceRecordFromHandle(info, file, viaHandle, UNIT_MODEL));
    std::fclose(file);
    EXPECT_EQ(1, viaHandle.plcUnit);
    EXPECT_EQ(0x50, viaHandle.deviceCode);
    EXPECT_EQ(2, viaHandle.station);
    EXPECT_EQ(7, viaHandle.address);
    EXPECT_EQ(1, viaHandle.pbNumber);

    CMemoryRecordFile object;
    object.data = record;
    CDevice viaObject;
    EXPECT_EQ(8, ReadPbsDeviceRecord(info, object, viaObject, UNIT_MODEL));
    // Both readers must fill the whole device alike, not just the fields checked above.
    EXPECT_EQ(viaHandle, viaObject);
    // Rewound so that the data is there to read, and the error can come only from failReads.
    object.pos = 0;
    object.failReads = true;
    EXPECT_EQ(RECORD_SOURCE_ENDED, ReadPbsDeviceRecord(info, object, viaObject, UNIT_MODEL));
}

// ---- PLC type 0x49 ----

TEST(DeviceRecordPacked, ReadingUnpacksAndWritingPacks)
{
    CPlcInfo info;
    info.plcType = 0x49;
    info.deviceKinds = {Kind(7, 1, 35, 0), Kind(8, 1, 36, 0), Kind(10, 1, 38, 0), Kind(35, 2, 0, 0),
                        Kind(36, 1, 46, 0), Kind(46, 1, 47, 0)};
    // For code 7 the low four bits of the word choose the code: 0xC gives 10, 0xE gives 8, and 5
    // leaves 7; they are cleared in the address. Code 35 loses bits 12 to 15, so 0x5F123 becomes
    // 0x50123. Code 36 turns into 46 when the low digit is 1, while 2 keeps both code and word.
    struct Case {
        BYTE code;
        DWORD word;
        BYTE readCode;
        DWORD readWord;
    } reads[] = {
        {7, 0x1230C, 10, 0x12300}, {7, 0x1230E, 8, 0x12300}, {7, 0x12305, 7, 0x12300},
        {35, 0x5F123, 35, 0x50123}, {36, 0x4561, 46, 0x4560}, {36, 0x4562, 36, 0x4562},
    };
    for (const Case& c : reads) {
        SCOPED_TRACE(testing::Message() << "read code " << int(c.code) << " word " << c.word);
        CDevice d;
        EXPECT_EQ(7, ReadBytes(info, LongRecord(0, 0, c.code, c.word), d, LONG_MODEL));
        EXPECT_EQ(c.readCode, d.deviceCode);
        EXPECT_EQ(static_cast<int>(c.readWord), d.address);
    }
    // Writing puts the marks back: 8 and 10 are stored as code 7 with low digit 0xE or 0xC, and 7
    // itself gets 0xF. It does not restore every word that can be read: 0x12305 reads as 0x12300
    // but is written as 0x1230F.
    struct Write {
        BYTE code;
        DWORD word;
        BYTE storedCode;
        DWORD storedWord;
    } writes[] = {
        {8, 0x12300, 7, 0x1230E}, {10, 0x12300, 7, 0x1230C}, {7, 0x12300, 7, 0x1230F},
        {35, 0x50123, 35, 0x52123}, {46, 0x4560, 36, 0x4561},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(testing::Message() << "write code " << int(w.code));
        Bytes record = Encode(info, Device(w.code, static_cast<int>(w.word)), LONG_MODEL);
        EXPECT_EQ(LongRecord(0, 0, w.storedCode, w.storedWord), record);
    }
}

// ---- writers ----

TEST(DeviceRecordWrite, ShortAndLongLayouts)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 0, 2), Kind(0x11, 2, 0, 1), Kind(0x12, 0, 0, 1)};
    EXPECT_EQ((Bytes{0x10, 0x01, 0x2C}), Encode(info, Device(0x10, 300), SHORT_MODEL));
    EXPECT_EQ((Bytes{0x11, 0x12}), Encode(info, Device(0x11, 0x12), SHORT_MODEL));
    CDevice withBit = Device(0x10, 300);
    withBit.bit = 4;
    EXPECT_EQ((Bytes{0x10, 0x01, 0x2C, 4}), Encode(info, withBit, SHORT_MODEL, RECORD_WITH_BIT));
    withBit.deviceCode = 0x12; // a bit kind takes no bit byte
    // The kind has one address byte, so of 300 = 0x012C only the low byte 0x2C is stored.
    EXPECT_EQ((Bytes{0x12, 0x2C}), Encode(info, withBit, SHORT_MODEL, RECORD_WITH_BIT));

    CDevice prefixed = Device(0x10, 0x1234);
    prefixed.prefixHigh = 2;
    prefixed.prefixLow = 0x3F;
    // prefixHigh 2 takes the top two bits as 0x80, and the low six bits 0x3F bring the byte to
    // 0xBF. PLAIN_LONG writes the 0x80 alone.
    EXPECT_EQ(LongRecord(0xBF, 0, 0x10, 0x1234), Encode(info, prefixed, LONG_MODEL));
    EXPECT_EQ(LongRecord(0x80, 0, 0x10, 0x1234), Encode(info, prefixed, PLAIN_LONG));
}

TEST(DeviceRecordWrite, UnitRecordOfAUnit2Device)
{
    CPlcInfo unit0;
    unit0.plcType = 0x30;
    unit0.deviceKinds = {Kind(0x10, 2, 0, 2)};
    auto unit2 = MakeUnit(2, 0x31);
    unit2->deviceKinds = {Kind(0x10, 2, 0, 2)};
    unit0.units.push_back(std::move(unit2));
    // The device's own unit number becomes the leading byte, and its station goes into the long
    // record behind it.
    EXPECT_EQ(UnitRecord(0x02, LongRecord(0, 5, 0x10, 0x99)), Encode(unit0, Device(0x10, 0x99, 2, 5), UNIT_MODEL));
}

// The reverse of the reader's remap: address 250 is stored as (250 - 200) * 2 = 100 under 0x86.
// Address 199 lies just below the limit and keeps its code and word.
TEST(DeviceRecordWrite, RemapsFromWord200On)
{
    CPlcInfo info;
    info.plcType = 0x20;
    info.deviceKinds = {Kind(0x8A, 2, 0, 2)};
    EXPECT_EQ(LongRecord(0, 0, 0x86, 100), Encode(info, Device(0x8A, 250), LONG_MODEL));
    EXPECT_EQ(LongRecord(0, 0, 0x8A, 199), Encode(info, Device(0x8A, 199), LONG_MODEL));
}

TEST(DeviceRecordWrite, ShortWritesGiveMinus10)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 0, 2)};
    CMemoryRecordFile file;
    EXPECT_EQ(3, WriteDeviceRecord(info, file, Device(0x10, 1), SHORT_MODEL, 0));
    file.failWrites = true;
    EXPECT_EQ(RECORD_WRITE_FAILED, WriteDeviceRecord(info, file, Device(0x10, 1), SHORT_MODEL, 0));

    CTempFile temp;
    // The empty write makes sure the file exists, since opening with "rb" does not create one.
    // Writing through that read-only handle then fails.
    ASSERT_TRUE(temp.Write({}));
    FILE* readOnly = std::fopen(temp.NarrowPath().c_str(), "rb");
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(RECORD_WRITE_FAILED, WriteDeviceRecordToHandle(info, readOnly, Device(0x10, 1), SHORT_MODEL, 0));
    std::fclose(readOnly);
}

// Kind 0x10 exercises the address conversion both ways: 48 is stored as word 100 + 48 / 16 = 103
// and read back as 48. The devices leave the prefix at its default, because PLAIN_LONG would drop
// a nonzero prefixLow and the final comparison would fail.
TEST(DeviceRecordRoundTrip, WhatIsWrittenReadsBack)
{
    CPlcInfo info;
    info.deviceKinds = {Kind(0x10, 2, 12, 2, 0, 255, 100), Kind(0x11, 0, 0, 3)};
    struct Case {
        int model;
        CDevice device;
    } cases[] = {{SHORT_MODEL, Device(0x10, 48)}, {SHORT_MODEL, Device(0x11, 0x123456)},
                 {LONG_MODEL, Device(0x10, 0x7FF0)}, {PLAIN_LONG, Device(0x11, 77)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " code " << int(c.device.deviceCode));
        CTempFile temp;
        FILE* file = std::fopen(temp.NarrowPath().c_str(), "w+b");
        ASSERT_TRUE(file);
        const int written = WriteDeviceRecordToHandle(info, file, c.device, c.model, 0);
        // C requires a repositioning or flush between writing and reading on one stream, and the
        // read has to start at the first byte.
        std::rewind(file);
        CDevice back;
        EXPECT_EQ(written, ReadDeviceRecordFromHandle(info, file, back, c.model, 0));
        std::fclose(file);
        EXPECT_EQ(c.device, back);
    }
}

// A null set is accepted and leaves unit 0. With a set, the station comes from targetIndex, not
// from a field of its own name.
TEST(DeviceRecordDefaults, DefaultDeviceUnit)
{
    DefaultDeviceSet set;
    set.unitNumber = 2;
    set.targetIndex = 17;
    CDevice d;
    ApplyDefaultDeviceUnit(d, nullptr);
    EXPECT_EQ(0, d.plcUnit);
    ApplyDefaultDeviceUnit(d, &set);
    EXPECT_EQ(2, d.plcUnit);
    EXPECT_EQ(17, d.station);
}

} // namespace
