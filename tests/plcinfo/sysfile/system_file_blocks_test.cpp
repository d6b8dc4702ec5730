// Single rules of the system-file reader: names, PLC types and units, the
// value table, the tables of the long layout, the settings blocks and the
// unknown device code of the short layout.
#include <gtest/gtest.h>

#include <vector>

#include "plcinfo/sysfile/system_data.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

Bytes ShortDev(unsigned word)
{
    return ShortRecord(WORD_CODE, {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
}

Bytes LongDev(unsigned word)
{
    return LongRecord(0, 1, WORD_CODE, word);
}

Bytes EmptyAux(bool longRecords)
{
    SysAuxBlock block;
    block.empty = true;
    return block.Build(longRecords, !longRecords);
}

Bytes EmptySampling(bool longRecords)
{
    SysSamplingBlock block;
    block.empty = true;
    return block.Build(longRecords);
}

// A series-1 file (short layout, settings blocks) with nothing in its blocks.
SysFile ShortFile()
{
    SysFile f;
    f.header.modelCode = 0x10;
    f.header.plcType = TEST_PLC_TYPE;
    f.header.namePart = AnsiName(0, "N");
    SysShortBlock b;
    b.systemDevice1 = ShortDev(1);
    b.systemDevice2 = ShortDev(2);
    b.optionPart = true;
    f.systemBlock = b.Build();
    f.auxBlock = EmptyAux(false);
    f.samplingBlock = EmptySampling(false);
    return f;
}

// A series-2 file (long layout, settings blocks).
SysFile LongFile(const SysLongBlock& block)
{
    SysFile f;
    f.header.modelCode = 0x20;
    f.header.plcType = TEST_PLC_TYPE;
    f.systemBlock = block.Build();
    f.auxBlock = EmptyAux(true);
    f.samplingBlock = EmptySampling(true);
    return f;
}

SysLongBlock LongBlock()
{
    SysLongBlock b;
    b.systemDevice1 = LongDev(1);
    b.systemDevice2 = LongDev(2);
    return b;
}

class SystemFileBlockTest : public SystemFileReadFixture {
protected:
    using SystemFileReadFixture::Read;
    int Read(const SysFile& f, CDisplaySystemData& data) { return Read(f.Build(), data); }
};

// ---- names ----

TEST_F(SystemFileBlockTest, EmptyNameTakesTheApplicationCharset)
{
    app.charset = 7;
    SysFile f = ShortFile();
    f.header.namePart = {};
    CDisplaySystemData data;
    data.name = L"old";
    ASSERT_EQ(0, Read(f, data));
    EXPECT_TRUE(data.name.IsEmpty());
    EXPECT_EQ(7, data.nameCharset);
}

TEST_F(SystemFileBlockTest, NameOfOneByteIsItsCharset)
{
    SysFile f = ShortFile();
    f.header.namePart = {4};
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(f, data));
    EXPECT_TRUE(data.name.IsEmpty());
    EXPECT_EQ(4, data.nameCharset);
}

// Names longer than their fields are consumed whole and cut, so the fields
// after them are read where they are.
TEST_F(SystemFileBlockTest, OverlongNamesAreCutAndTheFileStaysAligned)
{
    const std::string longText(200, 'x');
    SysFile f = ShortFile();
    f.header.namePart = AnsiName(0, longText);
    f.header.plcType = TEST_PLC_TYPE;
    SysSamplingBlock sampling;
    sampling.enable = 0x01;
    SysSamplingEntry e;
    e.namePart = AnsiName(0, std::string(100, 'y'));
    e.channelDevice = ShortDev(3);
    e.bufferDevice = ShortDev(4);
    e.trigger = {0, 9};
    e.channelCount = 2;
    sampling.entries = {e};
    f.samplingBlock = sampling.Build(false);
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(f, data));
    EXPECT_EQ(CString(64, L'x'), data.name);
    EXPECT_EQ(0x10, data.modelCode);
    const CSamplingSetting* s = data.FindSamplingSetting(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(CString(64, L'y'), s->name);
    EXPECT_EQ(2, s->channelCount);
    EXPECT_EQ(9, s->triggerWord);
    EXPECT_EQ(4, s->bufferDevice.address);
}

TEST_F(SystemFileBlockTest, OddUtf16ByteCountNeverReadsHalfACharacter)
{
    app.family = 0x31;
    SysFile f = ShortFile();
    f.header.extended = true;
    Bytes name = Utf16Name(0, u"AB");
    name.push_back('C'); // a stray low byte
    f.header.namePart = name;
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(f, data));
    EXPECT_EQ(CString(L"AB"), data.name);
    EXPECT_EQ(TEST_PLC_TYPE, data.plcTypes[0]);
    EXPECT_EQ(0x10, data.modelCode);
}

// ---- PLC types and units ----

TEST_F(SystemFileBlockTest, PlcType2ReadsAsType1)
{
    info = MakeDisplayInfo(1);
    SysFile f = ShortFile();
    f.header.plcType = 2;
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(f, data));
    EXPECT_EQ(1, data.plcTypes[0]);
    EXPECT_EQ(1, data.unitTable[0].plcType);
    EXPECT_EQ(0, data.unitTable[0].unitNumber);
    // Unit 0 of PLC type 1 with its station setting off keeps parameter 3 at 0xEE.
    EXPECT_EQ(0xEE, data.params[3]);
}

TEST_F(SystemFileBlockTest, ListedOptionByteAndAliasesGiveThePlcTypes)
{
    app.optionBytes[0x40] = 0x41;
    app.aliases[0x41] = TEST_PLC_TYPE;
    SysFile f = ShortFile();
    f.header.plcType = 0x40;
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(f, data));
    EXPECT_EQ(TEST_PLC_TYPE, data.plcTypes[0]);
}

TEST_F(SystemFileBlockTest, TargetNumbersUpTo63)
{
    for (WORD number : {63, 64}) {
        SysFile f = ShortFile();
        f.header.plcType = 255;
        SysUnitBlock u;
        u.plcTypes[0] = TEST_PLC_TYPE;
        SysTarget t;
        t.number = number;
        t.name = "T";
        u.targets = {t};
        f.unitBlock = u.Build();
        CDisplaySystemData data;
        const int result = Read(f, data);
        if (number == 63) {
            ASSERT_EQ(0, result);
            ASSERT_TRUE(data.targetTable[63]);
            EXPECT_EQ(CString(L"T"), data.targetTable[63]->name);
            // The given PLC information holds copies of the 64 slots.
            EXPECT_EQ(64u, info->targets.size());
        } else {
            EXPECT_EQ(-1, result) << "target 64";
        }
    }
}

TEST_F(SystemFileBlockTest, UnitThatCannotLoadIsReported)
{
    SysFile f = ShortFile();
    f.header.plcType = 255;
    SysUnitBlock u;
    u.plcTypes[0] = TEST_PLC_TYPE;
    u.plcTypes[1] = 0x07; // no PLC information file for it
    f.unitBlock = u.Build();
    CDisplaySystemData data;
    EXPECT_EQ(SYSTEM_FILE_FAILURE_SHOWN, Read(f, data));
    // The one message names what is missing; the caller adds none.
    EXPECT_EQ(std::vector<CString>{L"No file of PLC type 7."}, app.messages);
    EXPECT_TRUE(app.messageIds.empty());
}

// A PLC information file that cannot be loaded is named, once, whichever
// unit needs it; the display's system file is not blamed.
TEST_F(SystemFileBlockTest, DamagedPlcFileIsNamedOnce)
{
    CTempFile damaged("DAMAGED.DVC");
    ASSERT_TRUE(damaged.Write(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'D', 'V', 'C'}));
    app.paths[TEST_PLC_TYPE] = damaged.Path();

    CTempFile file;
    ASSERT_TRUE(file.Write(ShortFile().Build()));
    CDisplaySystemData own;
    EXPECT_EQ(SYSTEM_FILE_FAILURE_SHOWN, own.ReadSystemFile(file.Path(), nullptr)) << "unit 0";
    ASSERT_EQ(1u, app.messages.size());
    EXPECT_EQ(0, app.messages[0].Find(L"DAMAGED.DVC cannot be read (-")) << testing::PrintToString(std::wstring(app.messages[0]));

    app.messages.clear();
    SysFile f = ShortFile();
    f.header.plcType = 255;
    SysUnitBlock u;
    u.plcTypes[0] = TEST_PLC_TYPE;
    u.plcTypes[1] = TEST_PLC_TYPE;
    f.unitBlock = u.Build();
    CDisplaySystemData data;
    EXPECT_EQ(SYSTEM_FILE_FAILURE_SHOWN, Read(f, data)) << "unit 1";
    ASSERT_EQ(1u, app.messages.size());
    EXPECT_EQ(0, app.messages[0].Find(L"DAMAGED.DVC cannot be read (-")) << testing::PrintToString(std::wstring(app.messages[0]));
}

TEST_F(SystemFileBlockTest, WithoutPlcInformationTheReadLoadsItsOwn)
{
    CTempFile file;
    ASSERT_TRUE(file.Write(ShortFile().Build()));
    CDisplaySystemData data;
    // No .DVC file is listed for the type, so the load fails, and says so.
    EXPECT_EQ(SYSTEM_FILE_FAILURE_SHOWN, data.ReadSystemFile(file.Path(), nullptr));
    EXPECT_EQ(1u, app.messages.size());
}

TEST_F(SystemFileBlockTest, ReusedPlcInformationGetsTheUnitsOfTheLastFile)
{
    CDisplaySystemData first, second;
    ASSERT_EQ(0, Read(ShortFile(), first));
    ASSERT_EQ(0, Read(ShortFile(), second));
    ASSERT_EQ(3u, info->units.size());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(k + 1, info->units[k]->unitNumber);
        EXPECT_EQ(1, info->units[k]->multiUnit);
    }
}

// ---- long layout ----

TEST_F(SystemFileBlockTest, ValueTableKeysOutOfOrderAndRepeated)
{
    // The table is kept by key; a key that comes again keeps its later value.
    SysLongBlock b = LongBlock();
    b.valueTable.entries = {{7, 0x70}, {2, 0x20}, {7, 0x71}, {5, 0x50}, {2, 0x21}, {9, 0x90}};
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(LongFile(b), data));
    EXPECT_EQ((CValueTable{{2, 0x21}, {5, 0x50}, {7, 0x71}, {9, 0x90}}), data.valueTable);
    const std::vector<CValueTable::Entry> kept(data.valueTable.begin(), data.valueTable.end());
    EXPECT_EQ((std::vector<CValueTable::Entry>{{2, 0x21}, {5, 0x50}, {7, 0x71}, {9, 0x90}}), kept);
    data.valueTable[6] = 0x60;
    data.valueTable[9] = 0x91;
    EXPECT_EQ((CValueTable{{2, 0x21}, {5, 0x50}, {6, 0x60}, {7, 0x71}, {9, 0x91}}), data.valueTable);
}

TEST_F(SystemFileBlockTest, ValueTableLengthThatIsNoMultipleOf5)
{
    // M = 11: two entries, and the odd byte is read as the option byte F.
    // Every later field then comes one byte early, so the builder's fields
    // are chosen to read as a valid rest of the block.
    SysLongBlock b = LongBlock();
    b.valueTable.entries = {{1, 0x10}, {2, 0x20}};
    b.valueTable.strayBytes = {0x05};
    b.optionByte = 0x99; // read as parameter 6
    b.params[6] = 1;     // read as the table-1 byte: no table
    b.table1Byte = 0;    // read as table2Mode
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(LongFile(b), data));
    EXPECT_EQ((CValueTable{{1, 0x10}, {2, 0x20}}), data.valueTable);
    EXPECT_EQ(0, data.sysByte1);
    EXPECT_TRUE(data.systemFlags & 0x0080);
    EXPECT_TRUE(data.systemFlags & 0x4000);
    EXPECT_EQ(0x99, data.params[6]);
    EXPECT_EQ(0, data.table1Mode);
}

TEST_F(SystemFileBlockTest, LongTableByteSelectsTheTable)
{
    struct Case {
        BYTE m1;
        bool entries;
        BYTE mode;
    } cases[] = {{0, true, 1}, {1, false, 0}, {2, true, 2}, {7, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m1 " << int(c.m1));
        SysLongBlock b = LongBlock();
        b.table1Byte = c.m1;
        if (c.entries)
            for (unsigned i = 0; i < 6; ++i)
                b.table1.push_back({LongDev(0x300 + i), 1});
        CDisplaySystemData data;
        ASSERT_EQ(0, Read(LongFile(b), data));
        EXPECT_EQ(c.mode, data.table1Mode);
        EXPECT_EQ(c.entries ? 0x305 : 1003, data.table1[5].device.address); // default slot 3
    }
}

TEST_F(SystemFileBlockTest, UnknownDeviceCodeFailsTheLongLayout)
{
    SysLongBlock b = LongBlock();
    b.systemDevice2 = LongRecord(0, 1, 0x77, 5);
    CDisplaySystemData data;
    EXPECT_EQ(-1, Read(LongFile(b), data));
    EXPECT_TRUE(app.messageIds.empty());
}

// ---- short layout ----

// The display reports the unknown code; the settings after it cannot be
// found any more, so the read stops there, its one message shown, instead
// of reading them out of step.
TEST_F(SystemFileBlockTest, UnknownDeviceCodeInTheShortLayoutSkipsTheSettings)
{
    SysFile f = ShortFile();
    SysShortBlock b;
    b.table1Byte = 0;
    for (unsigned i = 0; i < 6; ++i)
        b.table1.push_back({i == 2 ? ShortRecord(0x77, {0, 1}) : ShortDev(i), 1});
    b.systemDevice1 = ShortDev(1);
    b.systemDevice2 = ShortDev(2);
    b.optionPart = true;
    f.systemBlock = b.Build();
    SysSamplingBlock sampling;
    sampling.enable = 0x01;
    SysSamplingEntry e;
    e.channelDevice = ShortDev(3);
    e.bufferDevice = ShortDev(4);
    e.trigger = {0, 1};
    sampling.entries = {e};
    f.samplingBlock = sampling.Build(false);

    CDisplaySystemData data;
    data.samplingSettings[4] = std::make_unique<CSamplingSetting>();
    ASSERT_EQ(SYSTEM_FILE_FAILURE_SHOWN, Read(f, data));
    EXPECT_EQ(std::vector<UINT>{30012}, app.messageIds);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(1, data.table1[1].device.address);
    EXPECT_EQ(1, data.samplingSettings.count(4)) << "settings are left as they were";
    EXPECT_EQ(nullptr, data.FindSamplingSetting(0));
}

TEST_F(SystemFileBlockTest, ShortLayoutForSpecialPlcTypes)
{
    info = MakeDisplayInfo(0x11);
    SysFile f = ShortFile();
    f.header.plcType = 0x11;
    SysShortBlock b;
    b.table1Byte = 0;
    for (unsigned i = 0; i < 6; ++i)
        b.table1.push_back({ShortDev(0x10 + i), 1});
    b.table2Mode = 1; // read as 0: no entries follow for these types
    b.systemDevice1 = ShortDev(1);
    b.systemDevice2 = ShortDev(2);
    b.optionPart = true;
    f.systemBlock = b.Build();
    CDisplaySystemData data;
    ASSERT_EQ(0, Read(f, data));
    EXPECT_EQ(0, data.table1Mode);
    EXPECT_EQ(0x15, data.table1[5].device.address);
    EXPECT_EQ(0, data.table2Mode);
    EXPECT_EQ(1, data.table2[0].device.station);
    EXPECT_EQ(1003, data.table2[0].device.address);
    EXPECT_EQ(0xEE, data.params[3]);
}

// ---- settings blocks ----

TEST_F(SystemFileBlockTest, EmptySamplingBlockRemovesEarlierSettings)
{
    CDisplaySystemData data;
    data.samplingSettings[1] = std::make_unique<CSamplingSetting>();
    data.samplingDeviceFlag = 1;
    ASSERT_EQ(0, Read(ShortFile(), data));
    EXPECT_TRUE(data.samplingSettings.empty());
    EXPECT_EQ(0u, data.samplingDeviceFlag);
}

TEST_F(SystemFileBlockTest, SamplingSettingThatEndsEarlyIsDropped)
{
    SysFile f = ShortFile();
    SysSamplingBlock sampling;
    sampling.enable = 0x03;
    SysSamplingEntry e;
    e.channelDevice = ShortDev(3);
    e.bufferDevice = ShortDev(4);
    e.trigger = {0, 1};
    sampling.entries = {e, e};
    f.samplingBlock = sampling.Build(false);
    f.samplingBlock.resize(f.samplingBlock.size() - 1);
    CDisplaySystemData data;
    EXPECT_EQ(-1, Read(f, data));
    EXPECT_NE(nullptr, data.FindSamplingSetting(0));
    EXPECT_EQ(nullptr, data.FindSamplingSetting(1));
}

} // namespace
