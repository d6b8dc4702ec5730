// Defaults, deep copies and equality of the system data and sampling
// settings.
#include <gtest/gtest.h>

#include "plcinfo/sysfile/system_data.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

// Checks the system data and its sampling settings in memory, without reading a file: the values a
// new record starts with, which differences make two records unequal, and what assignment carries
// over. A new record takes its charset and first PLC type from the application's lookups, so a
// test sets these before it makes the record. Assignment is checked with the equality operator and
// then field by field, because equality passes over some fields.
class SystemDataTest : public ::testing::Test {
protected:
    CFakeLookup app;
    // Must stay below app: members are made in this order and destroyed in reverse, so the scope
    // never outlives the lookups it refers to.
    CLookupScope scope{app};
};

TEST_F(SystemDataTest, NewRecordDefaults)
{
    app.charset = 3;
    app.defaultPlcType = 0x21;
    CDisplaySystemData data;
    EXPECT_EQ(1046, data.version);
    EXPECT_EQ(3, data.nameCharset);
    EXPECT_EQ(0x21, data.plcTypes[0]);
    // The default type goes to entry 0 alone; the entries checked here stay at 255, the value for
    // no PLC.
    EXPECT_EQ(255, data.plcTypes[1]);
    EXPECT_EQ(255, data.plcTypes[3]);
    EXPECT_EQ(17, data.modelCode);
    EXPECT_EQ(0x1081, data.systemFlags);
    EXPECT_EQ(1, data.table1Mode);
    EXPECT_EQ(0, data.table2Mode);
    EXPECT_TRUE(data.valueTable.empty());
    EXPECT_TRUE(data.samplingSettings.empty());
    EXPECT_EQ(90057, data.table1[5].device.address);
    EXPECT_EQ(0x11, data.table1[5].attribute);
    EXPECT_EQ(100, data.table2[4].device.address);
    EXPECT_EQ(132, data.table2[4].device.deviceCode);
    EXPECT_EQ(238, data.table2[4].device.station);
    EXPECT_EQ(255, data.table2[4].device.bit);
    EXPECT_EQ(100, data.optionDevice.address);
    EXPECT_EQ(1, data.optionDeviceAttr);
    EXPECT_EQ(130, data.auxSettings[1].firstDevice.deviceCode);
    EXPECT_EQ(1, data.auxSettings[1].firstDevice.station);
    EXPECT_EQ(242, data.auxSettings[1].secondDevice.deviceCode);
    EXPECT_EQ(3, data.auxSettings[1].nameCharset);
    const BYTE params[8] = {0x0A, 0x81, 0x01, 0xEE, 0x02, 0x02, 0x00, 0x00};
    const BYTE params2[7] = {0x00, 0x00, 0x00, 0x0A, 0x81, 0x22, 0x00};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(params[i], data.params[i]) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(params2[i], data.params2[i]) << i;
    EXPECT_EQ(255, data.unitTable[2].plcType);
    EXPECT_EQ(255, data.unitTable[2].unitNumber);
}

TEST_F(SystemDataTest, SamplingSettingDefaults)
{
    CSamplingSetting plain;
    EXPECT_EQ(1, plain.dataType);
    EXPECT_EQ(1, plain.channelCount);
    EXPECT_EQ(1, plain.triggerWord);
    EXPECT_EQ(160, plain.bufferLength);
    EXPECT_EQ(1, plain.stationByte);
    for (const CDevice* d : {&plain.channelDevice, &plain.triggerDevice, &plain.bufferDevice}) {
        EXPECT_EQ(0, d->deviceCode);
        EXPECT_EQ(0, d->address);
        // A default device is not all zero: its bit is 255, so clearing the memory would not give
        // the same state.
        EXPECT_EQ(255, d->bit);
    }
    auto info = MakeDisplayInfo();
    CSamplingSetting fromInfo(info.get());
    // The three addresses differ, so devices taken from each other's defaults would show.
    EXPECT_EQ(1001, fromInfo.channelDevice.address);
    EXPECT_EQ(1000, fromInfo.triggerDevice.address);
    EXPECT_EQ(1009, fromInfo.bufferDevice.address);
    EXPECT_EQ(WORD_CODE, fromInfo.bufferDevice.deviceCode);
}

TEST_F(SystemDataTest, FieldsOutsideTheComparisonDoNotCount)
{
    CDisplaySystemData a, b;
    // Both records start equal under the same lookups, so these changes alone could make them
    // differ.
    b.version = 0x100;
    b.sysByte6 = 1;
    b.unitTable[0] = {9, 9};
    b.targetTable.resize(64);
    b.targetTable[3] = std::make_unique<CPlcTargetInfo>();
    EXPECT_TRUE(a == b);

    // One field of each kind that does count.
    auto differs = [](auto change) {
        // Fresh records on each call keep the changes apart, so one difference cannot hide that
        // another is ignored.
        CDisplaySystemData x, y;
        change(y);
        return x != y;
    };
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.name = L"n"; }));
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.byteList.push_back(0); }));
    // Indexing adds key 1 with value 0; the added entry counts even though its value is zero.
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.valueTable[1] = 0; }));
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.table2[5].device.address = 1; }));
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.auxSettings[1].secondFlag = 1; }));
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.samplingDevice.station = 4; }));
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.params2[6] = 1; }));
    EXPECT_TRUE(differs([](CDisplaySystemData& d) { d.samplingSettings[0] = std::make_unique<CSamplingSetting>(); }));
}

TEST_F(SystemDataTest, ValueTablesCompareByKey)
{
    CDisplaySystemData a, b;
    a.valueTable = {{1, 10}, {2, 20}};
    b.valueTable = {{2, 20}, {1, 10}};
    EXPECT_TRUE(a == b);
    // The value 20 stays and its key moves from 2 to 3, so comparing values alone would wrongly
    // pass.
    b.valueTable = {{1, 10}, {3, 20}};
    EXPECT_FALSE(a == b);
}

TEST_F(SystemDataTest, SamplingSettingsCompareByKeyAndContent)
{
    CDisplaySystemData a, b;
    a.samplingSettings[0] = std::make_unique<CSamplingSetting>();
    b.samplingSettings[1] = std::make_unique<CSamplingSetting>();
    EXPECT_FALSE(a == b);
    b.samplingSettings.clear();
    // A separate object with the same content under the same key: the settings' contents are
    // compared, not their pointers.
    b.samplingSettings[0] = std::make_unique<CSamplingSetting>();
    EXPECT_TRUE(a == b);
    b.samplingSettings[0]->name = L"a";
    EXPECT_FALSE(a == b);
    // Puts the name back first, so that the buffer address is the only difference left.
    b.samplingSettings[0]->name = L"";
    b.samplingSettings[0]->bufferDevice.address = 5;
    EXPECT_FALSE(a == b);
}

TEST_F(SystemDataTest, AssignmentMakesDeepCopies)
{
    CDisplaySystemData source;
    for (WORD key : {0, 3}) {
        source.samplingSettings[key] = std::make_unique<CSamplingSetting>();
        source.samplingSettings[key]->name = key == 0 ? L"zero" : L"three";
    }
    source.byteList = {1, 2};
    source.valueTable[7] = 70;
    source.unitTable[0] = {4, 0};
    source.targetTable.resize(64);

    CDisplaySystemData target;
    // None of these keys occurs in the source, so a size of 2 after the assignment proves that the
    // old settings are gone.
    for (WORD key : {1, 2, 4})
        target.samplingSettings[key] = std::make_unique<CSamplingSetting>();
    target = source;

    EXPECT_TRUE(target == source);
    ASSERT_EQ(2u, target.samplingSettings.size());
    for (WORD key : {0, 3}) {
        ASSERT_TRUE(target.samplingSettings.count(key));
        EXPECT_NE(source.samplingSettings[key].get(), target.samplingSettings[key].get());
        EXPECT_TRUE(*source.samplingSettings[key] == *target.samplingSettings[key]);
    }
    // Equality ignores the unit and target tables, so their not being copied needs checks of its
    // own.
    EXPECT_EQ(255, target.unitTable[0].plcType);
    EXPECT_TRUE(target.targetTable.empty());
    // Changing the copy must leave the source's setting alone, which a shared object would not.
    target.samplingSettings[0]->name = L"changed";
    EXPECT_EQ(CString(L"zero"), source.samplingSettings[0]->name);
}

TEST_F(SystemDataTest, UnitLabelsAreEmpty)
{
    CDisplaySystemData data;
    // A real type in entry 2 shows that the label stays empty even for a unit that has a PLC.
    data.plcTypes[2] = 7;
    EXPECT_TRUE(data.GetUnitLabel(2).IsEmpty());
    EXPECT_TRUE(data.GetUnitSubLabel(0).IsEmpty());
    EXPECT_EQ(7, data.GetUnitPlcType(2));
}

} // namespace
