// The system-file reader against files built byte by byte: one table of
// layouts (models, versions, header forms) with every field checked, every
// prefix of a valid file, and the failures and repairs of single blocks.
#include <gtest/gtest.h>

#include "core/display_model.h"
#include "plcinfo/sysfile/system_data.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

// One row of values runs in two directions: BuildFile turns a Layout into file bytes, and the
// Expect functions state what the reader must make of those bytes. The two sides share no
// constants apart from Dev's word codes, so a value changed in a Build function must be changed in
// its Expect function too. The family has to reach the fake application before the read, because
// it picks the header form, while the model code in the file picks the form of what follows.
// Neighbouring fields hold different values, so a read that slips by a byte shows up as a wrong
// number.
struct Layout {
    const char* name;
    BYTE family;     // the application's model family: header form
    BYTE model;      // the file's model code: everything after the header
    WORD version;
    bool unitBlock;  // header PLC type 255 and the unit and target block
};

bool IsLong(const Layout& l) { return UsesLongDeviceRecords(l.model) != 0; }
bool IsUnitRecordModel(const Layout& l) { return IsMultiPlcModel(l.model) != 0; }
// The auxiliary and sampling blocks need both a version of at least 0x305 and a series-1 or
// long-record model. Versions written as 1046 are decimal, 0x416 in hex, so they pass the version
// half; series0_v1046 has no blocks because of its model.
bool HasBlocks(const Layout& l) { return l.version >= 0x305 && (IsSeries1Model(l.model) || IsLong(l)); }

// A word device of the test PLC information in the record form of the model.
Bytes Dev(const Layout& l, unsigned word, unsigned station = 0)
{
    // A short record has no room for a station, so the station argument is dropped here. Word 0x41
    // becomes the address bytes 0x00, 0x41, high byte first.
    if (!IsLong(l))
        return ShortRecord(WORD_CODE, {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
    Bytes record = LongRecord(0, static_cast<std::uint8_t>(station), WORD_CODE, word);
    // Multi-PLC models wrap the same long record once more, with unit 0, so ExpectDev can check
    // both long forms alike.
    return IsUnitRecordModel(l) ? UnitRecord(0, record) : record;
}

// Entry i gets address firstWord + i, station 20 + i and attribute firstAttr + i. In the short
// form the stations vanish, and the table's single station byte (station1 or station2) stands for
// all six entries.
std::vector<SysDeviceEntry> Entries(const Layout& l, unsigned firstWord, unsigned firstAttr)
{
    std::vector<SysDeviceEntry> entries;
    for (unsigned i = 0; i < 6; ++i)
        entries.push_back({Dev(l, firstWord + i, 20 + i), static_cast<std::uint8_t>(firstAttr + i)});
    return entries;
}

// Every byte differs from the others, so a swapped byte order or a wrong value width cannot read
// back equal.
const SysValueTable VALUE_TABLE = {{{0x0102, 0x030405}, {0x0607, 0x08090A}}, {}};

Bytes NameFor(const Layout& l)
{
    // The version is tested before the family: below 0x101 the old name form applies whatever the
    // family is. The three forms also differ in character set, which ExpectHeader checks: the old
    // one leaves the constructed value, the others carry 2 or 0.
    if (l.version < 0x101)
        return OldName("ABC");
    if (UsesExtendedCommandSet(l.family))
        return Utf16Name(2, u"Linie");
    return AnsiName(0, "Line 7");
}

Bytes BuildShortBlock(const Layout& l)
{
    SysShortBlock b;
    // This does not come back unchanged. The reader drops bit 0x2000 and sets 0x1000, giving
    // 0x1840, and for some models below 0x10 it also clears 0x40, giving 0x1800.
    b.systemFlags = 0x2840;
    b.sysByte1 = 0x11, b.sysByte2 = 0x12, b.sysByte3 = 0x13, b.addressFlags = 0x21;
    b.address3 = {0x00, 0x01, 0x02};
    b.address2 = {0x03, 0x04};
    b.auxDeviceFlag = 1;
    b.auxDevice = Dev(l, 0x41);
    b.sysByte4 = 0x14, b.sysWord1 = 0x1516, b.byteList = {7, 8, 9}, b.sysWord2 = 0x1718;
    b.sysByte5 = 0x19, b.sysByte6 = 0x1A, b.sysByte7 = 0x1B;
    for (int i = 0; i < 8; ++i)
        b.params[i] = static_cast<std::uint8_t>(0x31 + i);
    // The file byte is the inverse of the mode in the record: 0 here means the table follows and
    // reads back as table1Mode 1.
    b.table1Byte = 0, b.station1 = 9, b.table1 = Entries(l, 0x50, 0x60);
    b.table2Mode = 1, b.station2 = 7, b.table2 = Entries(l, 0x70, 0x80);
    for (int i = 0; i < 7; ++i)
        b.params2[i] = static_cast<std::uint8_t>(0x41 + i);
    b.systemDevice1 = Dev(l, 0x90);
    // A bit device on purpose: the reader turns it into a word address with 0x80 added to the
    // code, a path that no other device of this block takes.
    b.systemDevice2 = ShortRecord(BIT_CODE, {0x00, 0x91});
    b.valueTablePresent = true;
    b.valueTable = VALUE_TABLE;
    // No check looks at these three bytes. They are there so that a reader that fails to step over
    // them misreads what comes after.
    b.skipped = {0xDE, 0xAD, 0xBE};
    // The option fields below are set for every model, but they are expected back only under this
    // same condition.
    b.optionPart = IsSeries0Or1Model(l.model) != 0;
    b.optionDeviceMode = 1, b.optionDevice = Dev(l, 0xA0), b.optionDeviceAttr = 0xA1;
    return b.Build();
}

Bytes BuildLongBlock(const Layout& l)
{
    // params2 entries 0 to 2 are left unset, and ExpectLongBlock wants them to read as 0.
    SysLongBlock b;
    b.systemDevice1 = Dev(l, 0x90, 3);
    b.systemDevice2 = Dev(l, 0x91, 4);
    for (int i = 0; i < 8; ++i)
        b.params[i] = static_cast<std::uint8_t>(0x31 + i);
    b.params2[3] = 0x44, b.params2[4] = 0x45, b.params2[6] = 0x47;
    // Entry 5 is split over two bytes, of which only the low halves count: 0xFB gives B, 0xFC
    // gives C, and the result is 0xBC. The high halves are filled with ones to prove that they are
    // masked off.
    b.params2Entry5High = 0xFB, b.params2Entry5Low = 0xFC;
    b.stretch31 = IsModel39Or3A(l.model) || IsModel49(l.model);
    b.sysWord1 = 0x1516, b.sysByte7 = 0x1B;
    b.valueTable = VALUE_TABLE;
    b.optionByte = 0x1F;
    // The second option device exists from version 0x309 on. Written into an older file it would
    // shift every later field.
    if (l.version >= 0x309)
        b.secondOptionDevice = Dev(l, 0x95, 5);
    // This follows the model, while the header form follows the family. The row with family 0 and
    // model 0xBA keeps the two choices apart.
    b.extendedByte = UsesExtendedCommandSet(l.model) != 0;
    b.table1Byte = 2, b.table1 = Entries(l, 0x50, 0x60);
    b.table2Mode = 1, b.table2 = Entries(l, 0x70, 0x80);
    b.addressFlags = 0x11, b.address3 = {0x00, 0x01, 0x02}, b.address2 = {0x03, 0x04};
    b.optionDeviceMode = 1, b.optionDevice = Dev(l, 0xA0, 6), b.optionDeviceAttr = 0xA1;
    b.auxDeviceFlag = 1, b.auxDevice = Dev(l, 0x41, 7);
    return b.Build();
}

SysAuxBlock BuildAux(const Layout& l)
{
    SysAuxBlock aux;
    // 0x83 is 0x80 for the extra device plus bits 0 and 1 for the two entries, so the flags must
    // agree with what is added below.
    aux.flags = 0x83;
    aux.extraDevice = Dev(l, 0xB0, 8);
    for (unsigned i = 0; i < 2; ++i) {
        SysAuxEntry e;
        e.namePart = AnsiName(static_cast<std::uint8_t>(i), i == 0 ? "Aux0" : "Aux1");
        e.station = static_cast<std::uint8_t>(5 + i);
        e.firstDevice = Dev(l, 0xB1 + i, 9);
        e.firstWord = static_cast<std::uint16_t>(0x0C01 + i);
        e.firstByte = static_cast<std::uint8_t>(0x0D + i);
        // Gives 0x85 for entry 0 and 0x05 for entry 1. The top bit reads back as secondFlag, 1 and
        // then 0, and the rest as secondByte 5 in both.
        e.secondByte = static_cast<std::uint8_t>(0x85 - i * 0x80);
        e.secondDevice = Dev(l, 0xB3 + i, 10);
        e.secondWord = static_cast<std::uint16_t>(0x0E01 + i);
        aux.entries.push_back(e);
    }
    return aux;
}

SysSamplingBlock BuildSampling(const Layout& l)
{
    SysSamplingBlock s;
    // 0x85 is 0x80 for the sampling device plus bits 0 and 2, so the second entry belongs to
    // setting 2, not 1. The gap catches a reader that numbers settings by their position in the
    // file.
    s.enable = 0x85;
    s.samplingDevice = Dev(l, 0xC0, 11);
    for (unsigned i = 0; i < 2; ++i) {
        SysSamplingEntry e;
        e.namePart = AnsiName(1, i == 0 ? "Temp" : "Flow");
        e.stationByte = static_cast<std::uint8_t>(3 + i);
        e.channelCount = static_cast<std::uint8_t>(4 + i);
        e.channelDevice = Dev(l, 0xC1 + i, 12);
        e.dataType = static_cast<std::uint8_t>(2 + i);
        e.flags = i == 0 ? 0x10 : 0x01;
        // Flag 0x10 decides the form of the trigger: with it a device record follows, without it a
        // plain two-byte word, here 0x1234. Flags and trigger must change together, since the two
        // forms differ in length.
        e.trigger = i == 0 ? Dev(l, 0xC3, 13) : Bytes{0x12, 0x34};
        e.bufferDevice = Dev(l, 0xC4 + i, 14);
        e.bufferLength = static_cast<std::uint16_t>(0x0200 + i);
        s.entries.push_back(e);
    }
    return s;
}

SysFile BuildFile(const Layout& l)
{
    SysFile f;
    f.header.extended = UsesExtendedCommandSet(l.family) != 0;
    f.header.version = l.version;
    f.header.namePart = NameFor(l);
    // Type 255 in the header announces the unit block, which then supplies the real PLC types. The
    // two must be set together.
    f.header.plcType = l.unitBlock ? 255 : TEST_PLC_TYPE;
    f.header.modelCode = l.model;
    if (l.unitBlock) {
        SysUnitBlock u;
        // Unit 1 is given type 0 rather than 255 to test the difference: the reader reports
        // plcTypes[1] as 255, but unitTable[1] keeps the 0.
        u.plcTypes[0] = TEST_PLC_TYPE, u.plcTypes[1] = 0, u.plcTypes[2] = 255, u.plcTypes[3] = 255;
        SysTarget first;
        // Targets 0 and 63 are the two ends of the 64-slot table. The last one has a number and no
        // name, so an empty name must still fill its slot.
        first.number = 0, first.namePrefix = 0x33, first.name = "PLC-A", first.unit = 2;
        first.value16 = 0x4455, first.valueByte = 0x66, first.connectionType = 16;
        first.ipAddress = 0x0A000001, first.port = 5000;
        SysTarget last;
        last.number = 63;
        u.targets = {first, last};
        f.unitBlock = u.Build();
    }
    f.systemBlock = IsLong(l) ? BuildLongBlock(l) : BuildShortBlock(l);
    if (HasBlocks(l)) {
        f.auxBlock = BuildAux(l).Build(IsLong(l), !IsLong(l));
        f.samplingBlock = BuildSampling(l).Build(IsLong(l));
    }
    return f;
}

// Checks a word device read from Dev(l, word, station).
void ExpectDev(const Layout& l, const CDevice& d, unsigned word, unsigned station, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(WORD_CODE, d.deviceCode);
    EXPECT_EQ(static_cast<int>(word), d.address);
    // Short records carry no station, so callers that expect one from a separate station byte
    // check it themselves.
    if (IsLong(l)) {
        EXPECT_EQ(static_cast<short>(station), d.station);
    }
}

// Recognises a device that the file did not supply and that still has its default from the test
// PLC information: address 1000 + slot, so slot 6 means 1006. It proves that the reader left the
// field alone.
void ExpectDefaultSlot(const CDevice& d, int slot, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(WORD_CODE, d.deviceCode);
    EXPECT_EQ(1000 + slot, d.address);
    EXPECT_EQ(255, d.bit);
}

void ExpectHeader(const Layout& l, const CDisplaySystemData& data)
{
    EXPECT_EQ(l.version, data.version);
    EXPECT_EQ(l.model, data.modelCode);
    if (l.version < 0x101) {
        EXPECT_EQ(CString(L"ABC"), data.name);
        EXPECT_EQ(1, data.nameCharset); // kept from the construction
    } else if (UsesExtendedCommandSet(l.family)) {
        EXPECT_EQ(CString(L"Linie"), data.name);
        EXPECT_EQ(2, data.nameCharset);
    } else {
        EXPECT_EQ(CString(L"Line 7"), data.name);
        EXPECT_EQ(0, data.nameCharset);
    }
    EXPECT_EQ(TEST_PLC_TYPE, data.plcTypes[0]);
    EXPECT_EQ(255, data.plcTypes[1]);
    EXPECT_EQ(255, data.plcTypes[2]);
    EXPECT_EQ(255, data.plcTypes[3]);
    if (l.unitBlock) {
        // The size must be asserted before the slots are used. A failed ASSERT in a helper leaves
        // only that helper, so the calling test goes on with its other checks.
        ASSERT_EQ(64u, data.targetTable.size());
        ASSERT_TRUE(data.targetTable[0]);
        const CPlcTargetInfo& t = *data.targetTable[0];
        EXPECT_EQ(CString(L"PLC-A"), t.name);
        EXPECT_EQ(5, t.nameLength);
        EXPECT_EQ(0x33, t.namePrefix);
        EXPECT_EQ(2, t.unit);
        EXPECT_EQ(0x4455, t.value16);
        EXPECT_EQ(0x66, t.valueByte);
        EXPECT_EQ(16, t.connectionType);
        EXPECT_EQ(0x0A000001u, t.ipAddress);
        EXPECT_EQ(5000, t.port);
        ASSERT_TRUE(data.targetTable[63]);
        EXPECT_TRUE(data.targetTable[63]->name.IsEmpty());
        for (int i = 1; i < 63; ++i)
            EXPECT_FALSE(data.targetTable[i]) << "slot " << i;
        EXPECT_EQ(0, data.unitTable[1].plcType);
    } else {
        EXPECT_TRUE(data.targetTable.empty());
        // Without a unit block the unit table is filled from the PLC types and each unit gets its
        // own index as number.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(data.plcTypes[k], data.unitTable[k].plcType) << "unit " << k;
            EXPECT_EQ(k, data.unitTable[k].unitNumber) << "unit " << k;
        }
    }
}

// The two station arguments matter only for short layouts, where one station byte serves a whole
// table. Long layouts pass 0 for both, and the stations 20 to 25 are checked through ExpectDev
// instead.
void ExpectTables(const Layout& l, const CDisplaySystemData& data, short shortStation1, short shortStation2)
{
    for (unsigned i = 0; i < 6; ++i) {
        ExpectDev(l, data.table1[i].device, 0x50 + i, 20 + i, "table1");
        ExpectDev(l, data.table2[i].device, 0x70 + i, 20 + i, "table2");
        EXPECT_EQ(0x60 + i, data.table1[i].attribute);
        EXPECT_EQ(0x80 + i, data.table2[i].attribute);
        if (!IsLong(l)) {
            EXPECT_EQ(shortStation1, data.table1[i].device.station);
            EXPECT_EQ(shortStation2, data.table2[i].device.station);
        }
    }
    EXPECT_EQ(1, data.table2Mode);
}

void ExpectShortBlock(const Layout& l, const CDisplaySystemData& data)
{
    // Models 0x03 and 0x05 of the table lose bit 0x40, while 0x01, 0x10 and 0x11 keep it.
    const bool clears40 = l.model < 0x10 && !IsModel01(l.model) && !IsModel02Or0A(l.model);
    EXPECT_EQ(clears40 ? 0x1800 : 0x1840, data.systemFlags);
    EXPECT_EQ(0x11, data.sysByte1);
    EXPECT_EQ(0x12, data.sysByte2);
    EXPECT_EQ(0x13, data.sysByte3);
    EXPECT_EQ(0x21, data.addressFlags);
    EXPECT_EQ(0x102 * 2, data.address3); // notation 9: two address units a word
    EXPECT_EQ(0x304, data.address2);
    EXPECT_EQ(1, data.auxDeviceFlag);
    ExpectDev(l, data.auxDevice, 0x41, 0, "auxDevice");
    EXPECT_EQ(0x14, data.sysByte4);
    EXPECT_EQ(0x1516, data.sysWord1);
    EXPECT_EQ((std::vector<BYTE>{7, 8, 9}), data.byteList);
    EXPECT_EQ(0x1718, data.sysWord2);
    EXPECT_EQ(0x19, data.sysByte5);
    EXPECT_EQ(0x1A, data.sysByte6);
    EXPECT_EQ(0x1B, data.sysByte7);
    EXPECT_EQ(1, data.sysByte8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0x31 + i, data.params[i]) << "params " << i;
    EXPECT_EQ(1, data.table1Mode);
    ExpectTables(l, data, 9, 7);
    // Entry 4 gets bit 0x80 and loses 0x40; entry 6 is 0 while the unit-0
    // number setting is off (as in the test PLC information).
    const BYTE params2[7] = {0x41, 0x42, 0x43, 0x44, 0x85, 0x46, 0x00};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(params2[i], data.params2[i]) << "params2 " << i;
    ExpectDev(l, data.systemDevice1, 0x90, 0, "systemDevice1");
    EXPECT_EQ(BIT_CODE | 0x80, data.systemDevice2.deviceCode);
    EXPECT_EQ(0x91, data.systemDevice2.address); // bit address 0x910 back in words
    EXPECT_EQ((CValueTable{{0x0102, 0x030405}, {0x0607, 0x08090A}}), data.valueTable);
    if (IsSeries0Or1Model(l.model)) {
        EXPECT_EQ(1, data.optionDeviceMode);
        ExpectDev(l, data.optionDevice, 0xA0, 0, "optionDevice");
        EXPECT_EQ(0xA1, data.optionDeviceAttr);
    }
}

void ExpectLongBlock(const Layout& l, const CDisplaySystemData& data)
{
    ExpectDev(l, data.systemDevice1, 0x90, 3, "systemDevice1");
    ExpectDev(l, data.systemDevice2, 0x91, 4, "systemDevice2");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0x31 + i, data.params[i]) << "params " << i;
    // Entry 5 is put together from the low halves of two file bytes, 0xFB and 0xFC.
    const BYTE params2[7] = {0x00, 0x00, 0x00, 0x44, 0x45, 0xBC, 0x47};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(params2[i], data.params2[i]) << "params2 " << i;
    EXPECT_EQ(0x1516, data.sysWord1);
    EXPECT_EQ(0x1B, data.sysByte7);
    EXPECT_EQ((CValueTable{{0x0102, 0x030405}, {0x0607, 0x08090A}}), data.valueTable);
    // The sum is 0x5881. The option byte 0x1F is the source of option bits here, and it also
    // yields sysByte1.
    EXPECT_EQ(0x1081 | 0x0800 | 0x0080 | 0x4000, data.systemFlags);
    EXPECT_EQ(1, data.sysByte1);
    EXPECT_EQ(0, data.sysByte8); // bit 0x10 counts only for the special PLC types
    if (l.version >= 0x309) {
        EXPECT_EQ(1, data.secondOptionEnabled);
        ExpectDev(l, data.secondOptionDevice, 0x95, 5, "secondOptionDevice");
    } else {
        EXPECT_EQ(0, data.secondOptionEnabled);
        ExpectDefaultSlot(data.secondOptionDevice, 1, "secondOptionDevice");
    }
    EXPECT_EQ(2, data.table1Mode);
    ExpectTables(l, data, 0, 0);
    EXPECT_EQ(0x11, data.addressFlags);
    // The same three bytes as in the short block, but here the value is not doubled.
    EXPECT_EQ(0x102, data.address3);
    EXPECT_EQ(0x304, data.address2);
    EXPECT_EQ(1, data.optionDeviceMode);
    ExpectDev(l, data.optionDevice, 0xA0, 6, "optionDevice");
    EXPECT_EQ(0xA1, data.optionDeviceAttr);
    EXPECT_EQ(1, data.auxDeviceFlag);
    ExpectDev(l, data.auxDevice, 0x41, 7, "auxDevice");
}

void ExpectBlocks(const Layout& l, const CDisplaySystemData& data)
{
    if (!HasBlocks(l)) {
        // A file without these blocks must leave the constructed defaults in place, so the default
        // slots are checked rather than zeros.
        EXPECT_TRUE(data.samplingSettings.empty());
        EXPECT_EQ(0u, data.extraDeviceFlag);
        ExpectDefaultSlot(data.extraDevice, 6, "extraDevice");
        ExpectDefaultSlot(data.samplingDevice, 6, "samplingDevice");
        ExpectDefaultSlot(data.auxSettings[0].firstDevice, 6, "aux firstDevice");
        ExpectDefaultSlot(data.auxSettings[1].secondDevice, 9, "aux secondDevice");
        return;
    }
    EXPECT_EQ(1u, data.extraDeviceFlag);
    ExpectDev(l, data.extraDevice, 0xB0, 8, "extraDevice");
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "aux 0" : "aux 1");
        const AuxSetting& a = data.auxSettings[i];
        EXPECT_EQ(1, a.enabled);
        EXPECT_EQ(CString(i == 0 ? L"Aux0" : L"Aux1"), a.name);
        EXPECT_EQ(i, a.nameCharset);
        ExpectDev(l, a.firstDevice, 0xB1 + i, 9, "firstDevice");
        if (!IsLong(l)) {
            EXPECT_EQ(static_cast<short>(5 + i), a.firstDevice.station);
        }
        EXPECT_EQ(0x0C01 + i, a.firstWord);
        EXPECT_EQ(0x0D + i, a.firstByte);
        EXPECT_EQ(i == 0 ? 1 : 0, a.secondFlag);
        EXPECT_EQ(5, a.secondByte);
        ExpectDev(l, a.secondDevice, 0xB3 + i, 10, "secondDevice");
        EXPECT_EQ(0x0E01 + i, a.secondWord);
    }
    EXPECT_EQ(1u, data.samplingDeviceFlag);
    ExpectDev(l, data.samplingDevice, 0xC0, 11, "samplingDevice");
    ASSERT_EQ(2u, data.samplingSettings.size());
    const CSamplingSetting* s0 = data.FindSamplingSetting(0);
    const CSamplingSetting* s2 = data.FindSamplingSetting(2);
    ASSERT_TRUE(s0 && s2);
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "setting 0" : "setting 2");
        const CSamplingSetting& s = i == 0 ? *s0 : *s2;
        EXPECT_EQ(CString(i == 0 ? L"Temp" : L"Flow"), s.name);
        EXPECT_EQ(1, s.nameCharset);
        // The file holds 3 and 4 in both forms, but the long form ignores them and gives 1.
        EXPECT_EQ(IsLong(l) ? 1 : 3 + i, s.stationByte);
        EXPECT_EQ(4 + i, s.channelCount);
        ExpectDev(l, s.channelDevice, 0xC1 + i, 12, "channelDevice");
        EXPECT_EQ(2 + i, s.dataType);
        EXPECT_EQ(i == 0 ? 0x10 : 0x01, s.flags);
        // Only the form present in the file is filled. With a device the word stays at 1, and with
        // a word the device stays at its default slot.
        if (i == 0) {
            ExpectDev(l, s.triggerDevice, 0xC3, 13, "triggerDevice");
            EXPECT_EQ(1, s.triggerWord);
        } else {
            EXPECT_EQ(0x1234, s.triggerWord);
            ExpectDefaultSlot(s.triggerDevice, 0, "triggerDevice");
        }
        ExpectDev(l, s.bufferDevice, 0xC4 + i, 14, "bufferDevice");
        EXPECT_EQ(0x0200 + i, s.bufferLength);
    }
}

class SystemFileReaderTest : public SystemFileReadFixture {};

// The versions sit on both sides of the reader's limits: 0x100 and 0x101 for the name form, 0x304
// and 0x305 for the blocks, 0x305 and 0x309 for the second option device, and 1046 as the highest
// version accepted.
const Layout LAYOUTS[] = {
    {"series0_v100_old_name", 0, 0x05, 0x100, false},
    {"series0_v1046", 0, 0x03, 1046, false},
    {"series1_v101", 0, 0x10, 0x101, false},
    {"series1_v304_no_blocks", 0, 0x10, 0x304, false},
    {"series1_v305_blocks", 0, 0x10, 0x305, false},
    {"series1_v1046_unit_block", 0, 0x11, 1046, true},
    {"model01_v1046", 0, 0x01, 1046, false},
    {"long_series2_v305", 0, 0x20, 0x305, false},
    {"long_series2_v309_second_option", 0, 0x20, 0x309, false},
    {"long_series6_v1046", 0, 0x61, 1046, false},
    {"model39_extended_stretch", 0x39, 0x39, 1046, false},
    {"model49_extended_stretch_units", 0x49, 0x49, 1046, true},
    {"model31_extended_header", 0x31, 0x31, 1046, false},
    {"model3A_ordinary_header", 0, 0xBA, 0x309, false},
};

class SystemFileLayoutTest : public SystemFileReaderTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(SystemFileLayoutTest, ReadsEveryField)
{
    const Layout& l = GetParam();
    // Must come before the read: the extended or ordinary header form is chosen by the
    // application's family, not by anything in the file.
    app.family = l.family;
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(BuildFile(l).Build(), data));
    ExpectHeader(l, data);
    if (IsLong(l))
        ExpectLongBlock(l, data);
    else
        ExpectShortBlock(l, data);
    ExpectBlocks(l, data);
    EXPECT_TRUE(app.messageIds.empty());
    // Unit 0 is info itself, so units holds the other three and unit k sits at index k - 1.
    ASSERT_EQ(3u, info->units.size());
    // Each further unit knows its number and the file's targets, which its
    // device texts name.
    for (int k = 1; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "unit " << k);
        const CPlcInfo& unit = *info->units[static_cast<size_t>(k - 1)];
        EXPECT_EQ(k, unit.unitNumber);
        EXPECT_EQ(1, unit.multiUnit);
        ASSERT_EQ(info->targets.size(), unit.targets.size());
        if (l.unitBlock) {
            EXPECT_EQ(CString(L"PLC-A"), unit.targets[0].name);
        }
    }
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, SystemFileLayoutTest, ::testing::ValuesIn(LAYOUTS),
                         [](const ::testing::TestParamInfo<Layout>& p) { return std::string(p.param.name); });

// Every prefix of a valid file fails cleanly; the only prefix that reads is
// the series-0 file that ends before its option part.
TEST_P(SystemFileLayoutTest, EveryPrefixFails)
{
    const Layout& l = GetParam();
    app.family = l.family;
    const Bytes full = BuildFile(l).Build();
    // The loop stops before full.size(), so this start value means that no prefix is tolerated.
    size_t tolerated = full.size();
    // Series-1 layouts that carry no blocks, such as series1_v304_no_blocks, count here as well.
    // With blocks behind it a missing option part is no longer the end of the file, and the cut
    // fails.
    if (IsSeries0Or1Model(l.model) && !HasBlocks(l) && !IsLong(l))
        tolerated = full.size() - 6; // byte 5, mode, a 3-byte record, attribute
    // Starts at 0, where the vector is empty and data() may be null, so the reader has to look at
    // the size before it touches the buffer.
    for (size_t n = 0; n < full.size(); ++n) {
        // Each prefix in a buffer of its own size, so the sanitizers see any
        // read past its end.
        std::vector<BYTE> prefix(full.begin(), full.begin() + static_cast<long>(n));
        CDisplaySystemData data;
        const int expected = n == tolerated ? 0 : -1;
        ASSERT_EQ(expected, data.ReadSystemBytes(prefix.data(), prefix.size(), info.get())) << "prefix of " << n << " bytes";
    }
}

TEST_F(SystemFileReaderTest, VersionAbove1046IsRefusedBeforeTheName)
{
    SysFile f;
    f.header.version = 1047;
    f.header.namePart = AnsiName(0, "X");
    CDisplaySystemData data;
    // Nothing after the version is needed to tell.
    Bytes bytes = f.header.Build();
    // Eight bytes end exactly behind the version. A reader that went on to the name would run out
    // of data and return -1, so the -2 proves that the version was judged first.
    bytes.resize(8);
    EXPECT_EQ(-2, Read(bytes, data));
    EXPECT_EQ(1047, data.version);
    EXPECT_TRUE(data.name.IsEmpty());
}

TEST_F(SystemFileReaderTest, MissingFileFails)
{
    CDisplaySystemData data;
    // The temporary path is only named here, never written, so opening it fails.
    CTempFile file;
    EXPECT_EQ(-1, data.ReadSystemFile(file.Path(), info.get()));
}

} // namespace
