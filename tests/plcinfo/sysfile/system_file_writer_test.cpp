// The system-file writer: its own values, the patched lengths, the failure
// that leaves no partial file, and files that read back equal.
#include <gtest/gtest.h>

#include "plcinfo/sysfile/system_data.h"
#include "plcinfo/sysfile/system_sample.h"
#ifndef _WIN32
#include "tests/support/file_size_limit.h"
#endif
#include "tests/support/non_ascii_name.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

// The tests go one of two ways: they write a prepared record and compare raw bytes, or they read a
// file, write the record and read it again to compare records. Both go through the one target path
// of the fixture. The clock is passed in as a function, so the time bytes in the header are the
// same on every run. WriteSystemFile adjusts some fields of the record it is given, which is why
// the tests also look at that record after the call.
FileStamp FixedStamp()
{
    return {2026, 12, 17, 6, 30};
}

FileStamp Stamp1999()
{
    return {1999, 1, 2, 3, 4};
}

Bytes ShortDev(unsigned word)
{
    return ShortRecord(WORD_CODE, {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
}

// A single-PLC display writes its own station (0) into long records, so the
// round trip starts from station 0.
Bytes LongDev(unsigned word)
{
    return LongRecord(0, 0, WORD_CODE, word);
}

class SystemFileWriterTest : public ::testing::Test {
protected:
    int Write(CDisplaySystemData& data, FileStampSource clock = FixedStamp)
    {
        return data.WriteSystemFile(target.Path(), info.get(), 0x20, clock);
    }
    int ReadBack(CDisplaySystemData& data) { return data.ReadSystemFile(target.Path(), info.get()); }

    // A record of the model with plain defaults.
    static void Prepare(CDisplaySystemData& data, BYTE model)
    {
        // Devices of code 0 have no kind in the test PLC information.
        for (CDevice* device : {&data.systemDevice1, &data.systemDevice2, &data.auxDevice, &data.extraDevice,
                                &data.samplingDevice})
            device->deviceCode = WORD_CODE;
        data.plcTypes[0] = TEST_PLC_TYPE;
        data.modelCode = model;
        data.name = L"Plant";
        data.nameCharset = 0;
    }

    CFakeLookup app;
    // The scope refers to app, so app must be declared first: members are built in this order and
    // destroyed in reverse, which ends the scope while app still exists.
    CLookupScope scope{app};
    std::unique_ptr<CPlcInfo> info = MakeDisplayInfo();
    CTempFile target;
};

TEST_F(SystemFileWriterTest, HeaderWithClockVersionAndName)
{
    CDisplaySystemData data;
    Prepare(data, 0x08);
    // The record's version is not what gets written: bytes 6 and 7 below are 0x04, 0x16, the
    // writer's own 1046.
    data.version = 0x100;
    ASSERT_EQ(0, Write(data));
    Bytes bytes = target.Read();
    // Byte 1 is the year less 1995 and byte 2 the month counted from 0, so 12 becomes 11. Byte 8
    // is the length of the name part, 6 for the character set byte and five letters. PLC type and
    // model code follow directly.
    const Bytes head = {4, 31, 11, 17, 6, 30, 0x04, 0x16, 6, 0, 'P', 'l', 'a', 'n', 't', TEST_PLC_TYPE, 0x08};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(head, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())));

    ASSERT_EQ(0, data.WriteSystemFile(target.Path(), info.get(), 0, Stamp1999));
    bytes = target.Read();
    EXPECT_EQ(4, bytes[1]);
    EXPECT_EQ(0, bytes[2]);

    // An empty name is a single length byte of 0 with no character set byte, which makes the
    // header 11 bytes long instead of 17.
    data.name.Empty();
    ASSERT_EQ(0, Write(data));
    EXPECT_EQ(0, target.Read()[8]);
}

// The section from parameter 0 through params2 entry 2 carries its length.
TEST_F(SystemFileWriterTest, ShortLayoutSectionLength)
{
    for (BYTE mode : {0, 1}) {
        CDisplaySystemData data;
    Prepare(data, 0x08);
        // Keeps the header at 11 bytes, which the offset below counts on.
        data.name.Empty();
        data.table1Mode = mode;
        ASSERT_EQ(0, Write(data));
        const Bytes bytes = target.Read();
        // header 11, flags 2, bytes 4, addresses 5, aux 2 + 4, byte 1, word 2,
        // list 1, word 2, bytes 3, zero 1
        const size_t at = 11 + 2 + 4 + 5 + 6 + 1 + 2 + 1 + 2 + 3 + 1;
        ASSERT_GT(bytes.size(), at + 2);
        const unsigned length = (bytes[at] << 8) | bytes[at + 1];
        // Mode 1 adds 25 bytes: one station byte and six entries of a three-byte record and an
        // attribute, so the length goes from 13 to 38. It can be known only once the table is
        // written.
        EXPECT_EQ(mode == 0 ? 13u : 13u + 1 + 6 * 4, length) << "table1Mode " << int(mode);
        // Eight parameters follow the length, then this byte, which is the inverse of the mode: 1
        // means that no table follows.
        EXPECT_EQ(mode == 0 ? 1 : 0, bytes[at + 2 + 8]) << "table-1 byte";
    }
}

TEST_F(SystemFileWriterTest, Series1ShortLayoutValues)
{
    CDisplaySystemData data;
    Prepare(data, 0x10);
    data.byteList = {1, 2, 3};
    data.sysByte5 = 9;
    data.sysByte6 = 0x44;
    // The writer keeps 0x0841 of this, dropping 0x2000 and 0x0700, and changes the record itself.
    // The reader then adds 0x1000, so the record read back has 0x1841.
    data.systemFlags = 0x2F41;
    ASSERT_EQ(0, Write(data));
    EXPECT_EQ(1, data.sysByte5);
    EXPECT_EQ(0x0841, data.systemFlags);

    CDisplaySystemData back;
    ASSERT_EQ(0, ReadBack(back));
    // For this model the byte list is not kept in the file, and sysByte6 comes back as 0x10
    // instead of the 0x44 that was set.
    EXPECT_TRUE(back.byteList.empty());
    EXPECT_EQ(0x10, back.sysByte6);
    EXPECT_EQ(1, back.sysByte5);
    EXPECT_EQ(0x1841, back.systemFlags);
}

TEST_F(SystemFileWriterTest, SamplingBlockEnableByte)
{
    CDisplaySystemData data;
    Prepare(data, 0x10);
    // The flag is set while no setting exists. The file then ends in the three bytes checked
    // below, and the flag survives a round trip only once a setting is added.
    data.samplingDeviceFlag = 1;
    ASSERT_EQ(0, Write(data));
    const Bytes bytes = target.Read();
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ((Bytes{0x00, 0x01, 0x00}), Bytes(bytes.end() - 3, bytes.end()));

    // Number 3 instead of 0 shows that a lone setting keeps its number and is not moved to the
    // front.
    data.samplingSettings[3] = std::make_unique<CSamplingSetting>(info.get());
    data.samplingSettings[3]->name = L"Only";
    ASSERT_EQ(0, Write(data));
    CDisplaySystemData back;
    ASSERT_EQ(0, ReadBack(back));
    ASSERT_EQ(1u, back.samplingSettings.size());
    ASSERT_NE(nullptr, back.FindSamplingSetting(3));
    EXPECT_EQ(CString(L"Only"), back.FindSamplingSetting(3)->name);
    EXPECT_EQ(1u, back.samplingDeviceFlag);
}

// A failure leaves the target as it was and no temporary file beside it.
TEST_F(SystemFileWriterTest, FailureLeavesNoPartialFile)
{
    // Old content makes it visible if the writer opens or truncates the target before it knows
    // that the record can be written.
    ASSERT_TRUE(target.Write({1, 2, 3}));
    info->pbsEnabled = 1;
    CDisplaySystemData data;
    Prepare(data, 0x20);
    data.plcTypes[0] = TEST_PLC_TYPE;
    data.systemDevice2.deviceCode = 0x77; // no kind: no PB/S record
    EXPECT_EQ(-1, Write(data));
    EXPECT_EQ((Bytes{1, 2, 3}), target.Read());
    EXPECT_EQ(std::vector<std::wstring>{L"file"}, target.FolderContents());

    CDisplaySystemData ok;
    Prepare(ok, 0x10);
    // The record is a good one here, so the failure can come only from the folder that does not
    // exist.
    const CString missingFolder = target.Path() + L"_missing/system.bin";
    EXPECT_EQ(-1, ok.WriteSystemFile(missingFolder, info.get(), 0, FixedStamp));
}

#ifndef _WIN32
// A write that fails part way (file size limit) keeps the old file and
// leaves nothing beside it.
TEST_F(SystemFileWriterTest, FailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(target.Write({1, 2, 3}));
    CDisplaySystemData data;
    Prepare(data, 0x10);
    int result = 0;
    {
        // The header alone takes 17 bytes with the name "Plant", so a limit of 16 is sure to cut
        // the write. The inner block lifts the limit again before the results are checked.
        CFileSizeLimit limit(16);
        // Without an active limit the write would succeed, and the test would say nothing about
        // failure.
        ASSERT_TRUE(limit.Active());
        result = Write(data);
    }
    EXPECT_EQ(-1, result);
    EXPECT_EQ((Bytes{1, 2, 3}), target.Read());
    EXPECT_EQ(std::vector<std::wstring>{L"file"}, target.FolderContents());
}
#endif

// Paths are wide everywhere: a folder named outside ASCII works for the
// writer and the reader alike.
TEST_F(SystemFileWriterTest, FolderWithNonAsciiName)
{
    // Used only for its own temporary folder; the file "x" itself is never written.
    CTempFile folder("x");
    std::filesystem::create_directory(folder.FsPath().parent_path() / NON_ASCII_NAME_UTF8);
    const CString path(WideNonAsciiPath(folder.FsPath().parent_path(), L"system.bin"));
    CDisplaySystemData data;
    Prepare(data, 0x10);
    ASSERT_EQ(0, data.WriteSystemFile(path, info.get(), 0x20, FixedStamp));
    CDisplaySystemData back;
    ASSERT_EQ(0, back.ReadSystemFile(path, info.get()));
    EXPECT_EQ(CString(L"Plant"), back.name);
    // The writer's temporary file is gone.
    size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder.FsPath().parent_path() / NON_ASCII_NAME_UTF8))
        files += item.path().filename() == "system.bin" ? 1 : 100;
    EXPECT_EQ(1u, files);
}

TEST_F(SystemFileWriterTest, WithoutPlcInformationTheWriterLoadsItsOwn)
{
    CDisplaySystemData data;
    Prepare(data, 0x10);
    // This test registers no PLC file with app, so with a null pointer the writer has nothing to
    // load and must fail before it creates the target.
    EXPECT_EQ(-1, data.WriteSystemFile(target.Path(), nullptr, 0, FixedStamp));
    EXPECT_FALSE(target.Exists());
}

// Files the writer can produce read back into equal records.
// The second system device of each kind: the reader hands a bit device on
// as code | 0x80 with a word address, and what the writer makes of that
// reads back the same, round after round, also when 0x82 is a kind of its
// own, and keeps every later part of the file.
TEST_F(SystemFileWriterTest, RoundTripShortLayout)
{
    struct {
        const char* name;
        Bytes device2;
        bool kind130;  // 0x82 is a bit kind of the PLC information
    } devices[] = {
        {"word kind", ShortDev(0x31), true},
        {"bit kind", ShortRecord(BIT_CODE, {0x01, 0x20}), true},
        {"bit kind, no kind 0x82", ShortRecord(BIT_CODE, {0x01, 0x20}), false},
        {"bit kind 0x82", ShortRecord(130, {0x00, 0x30}), true},
    };
    for (const auto& d : devices)
    for (BYTE model : {0x08, 0x10}) {
        SCOPED_TRACE(testing::Message() << d.name << ", model " << int(model));
        // Made anew in each round, because the erase below changes the list of kinds and would
        // carry over into the later cases.
        info = MakeDisplayInfo();
        // 130 is 0x82, the code the reader hands on for a bit device. Without that kind the writer
        // must still find its way back to the original bit kind.
        if (!d.kind130)
            std::erase_if(info->deviceKinds, [](const DeviceKindEntry& kind) { return kind.code == 130; });
        app.messageIds.clear();
        SysFile f;
        f.header.modelCode = model;
        f.header.plcType = TEST_PLC_TYPE;
        f.header.namePart = AnsiName(0, "Round");
        SysShortBlock b;
        b.systemFlags = 0x0821;
        b.sysByte1 = 2, b.addressFlags = 0x33, b.address3 = {0, 1, 2}, b.address2 = {3, 4};
        b.auxDeviceFlag = 1, b.auxDevice = ShortDev(5);
        // Model 0x10 drops the byte list on writing, so a list there would make the first and
        // second records differ.
        if (model == 0x08)
            b.byteList = {9, 8, 7};
        b.table1Byte = 0, b.station1 = 9;
        b.table2Mode = 1, b.station2 = 9;
        for (unsigned i = 0; i < 6; ++i) {
            b.table1.push_back({ShortDev(0x10 + i), static_cast<std::uint8_t>(i)});
            b.table2.push_back({ShortDev(0x20 + i), static_cast<std::uint8_t>(i + 1)});
        }
        b.systemDevice1 = ShortDev(0x30);
        b.systemDevice2 = d.device2;
        b.valueTablePresent = true;
        b.valueTable.entries = {{1, 0x123456}};
        b.optionPart = model == 0x10;
        b.optionDeviceMode = 1, b.optionDevice = ShortDev(0x40), b.optionDeviceAttr = 3;
        f.systemBlock = b.Build();
        if (model == 0x10) {
            SysAuxBlock aux;
            // 0x82 marks the extra device and the second of the two settings, so the single entry
            // below belongs to index 1 and not 0.
            aux.flags = 0x82;
            aux.extraDevice = ShortDev(0x50);
            SysAuxEntry e;
            e.namePart = AnsiName(1, "Aux");
            e.station = 4;
            e.firstDevice = ShortDev(0x51);
            e.secondDevice = ShortDev(0x52);
            e.secondByte = 0x83;
            aux.entries = {e};
            f.auxBlock = aux.Build(false, true);
            SysSamplingBlock s;
            // 0x92 is 0x80 for the device plus bits 1 and 4, which calls for exactly two entries.
            s.enable = 0x92;
            s.samplingDevice = ShortDev(0x60);
            SysSamplingEntry se;
            se.namePart = AnsiName(1, "Trend");
            se.stationByte = 6, se.channelCount = 3, se.dataType = 2, se.flags = 0x10;
            se.channelDevice = ShortDev(0x61);
            se.trigger = ShortDev(0x62);
            se.bufferDevice = ShortDev(0x63);
            se.bufferLength = 500;
            s.entries = {se, se};
            f.samplingBlock = s.Build(false);
        }
        ASSERT_TRUE(target.Write(f.Build()));
        CDisplaySystemData first;
        ASSERT_EQ(0, ReadBack(first));
        ASSERT_EQ(0, Write(first));
        CDisplaySystemData second;
        ASSERT_EQ(0, ReadBack(second));
        // The first record is compared after it was written, so it already holds the writer's
        // adjustments. The third round then shows that writing again changes nothing more.
        EXPECT_TRUE(first == second);
        // Guards against two records that are equal only because both lost their settings.
        EXPECT_EQ(model == 0x10 ? 2u : 0u, second.samplingSettings.size());
        ASSERT_EQ(0, Write(second));
        CDisplaySystemData third;
        ASSERT_EQ(0, ReadBack(third));
        EXPECT_TRUE(second == third);
        EXPECT_EQ(first.systemDevice2.address, third.systemDevice2.address);
        EXPECT_TRUE(app.messageIds.empty());
    }
}

TEST_F(SystemFileWriterTest, RoundTripLongLayout)
{
    info->numberSetting1.mode = 1; // else params2 entry 6 is written as 0
    SysFile f;
    f.header.modelCode = 0x20;
    f.header.plcType = TEST_PLC_TYPE;
    f.header.namePart = AnsiName(0, "Long");
    SysLongBlock b;
    b.systemDevice1 = LongDev(1);
    b.systemDevice2 = LongDev(3);
    for (int i = 0; i < 8; ++i)
        b.params[i] = static_cast<std::uint8_t>(0x50 + i);
    b.params2[3] = 0x13, b.params2[4] = 0x14, b.params2[6] = 0x16;
    b.valueTable.entries = {{0x10, 0xABCDEF}, {0x20, 1}};
    b.optionByte = 0x0F;
    b.secondOptionDevice = LongDev(5);
    b.table1Byte = 2;
    for (unsigned i = 0; i < 6; ++i)
        b.table1.push_back({LongDev(0x100 + i), static_cast<std::uint8_t>(i)});
    // No second table is supplied with mode 0, so this round trip also covers the long form with
    // one table missing.
    b.table2Mode = 0;
    b.addressFlags = 0x10, b.address2 = {0x01, 0x02};
    b.optionDeviceMode = 1, b.optionDevice = LongDev(7), b.optionDeviceAttr = 9;
    b.auxDeviceFlag = 1, b.auxDevice = LongDev(10);
    f.systemBlock = b.Build();
    SysAuxBlock aux;
    aux.empty = true;
    f.auxBlock = aux.Build(true, false);
    SysSamplingBlock s;
    // Only bit 0 is set: one setting with number 0 and no sampling device, so that device is left
    // out of the block.
    s.enable = 0x01;
    SysSamplingEntry se;
    se.channelDevice = LongDev(0x61);
    // Two bytes are the plain word form of the trigger, 5 here, in contrast to the device record
    // used in the short round trip.
    se.trigger = {0x00, 0x05};
    se.bufferDevice = LongDev(0x63);
    s.entries = {se};
    f.samplingBlock = s.Build(true);
    f.tail = {0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(target.Write(f.Build()));

    CDisplaySystemData first;
    ASSERT_EQ(0, ReadBack(first));
    ASSERT_EQ(0, Write(first));
    CDisplaySystemData second;
    ASSERT_EQ(0, ReadBack(second));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(2, second.table1Mode);
    EXPECT_EQ(1, second.secondOptionEnabled);
    const Bytes bytes = target.Read();
    // Checked in the bytes themselves, since comparing records does not look at how the file ends.
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF}), Bytes(bytes.end() - 3, bytes.end()));
}

} // namespace

namespace {

TEST_F(SystemFileWriterTest, SampleFileReadsBackWithOneSetting)
{
    SampleSystemFile sample;
    sample.channelCount = 3;
    sample.dataType = 2;
    // The buffer device needs a code that is a kind in the test PLC information; an unknown code
    // makes the reader stop with a message.
    sample.bufferDeviceCode = WORD_CODE;
    sample.bufferAddress = 4000;
    ASSERT_EQ(0, WriteSampleSystemFile(target.Path(), *info, sample));
    CDisplaySystemData back;
    ASSERT_EQ(0, ReadBack(back));
    EXPECT_TRUE(app.messageIds.empty());
    ASSERT_EQ(1u, back.samplingSettings.size());
    // The sample's one setting is stored under number 0, and its name comes from the sample code,
    // as this test sets none.
    const CSamplingSetting* s = back.FindSamplingSetting(0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(CString(L"Trend 1"), s->name);
    EXPECT_EQ(3, s->channelCount);
    EXPECT_EQ(2, s->dataType);
    EXPECT_EQ(WORD_CODE, s->bufferDevice.deviceCode);
    EXPECT_EQ(4000, s->bufferDevice.address);
}

} // namespace
