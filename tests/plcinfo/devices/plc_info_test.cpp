#include <gtest/gtest.h>

#include "plc_info_fixture.h"
#include "plcinfo/devices/plc_info.h"

namespace {

TEST(PlcInfo, FreshObject)
{
    CPlcInfo info;
    EXPECT_EQ(info.plcType, 255);
    EXPECT_EQ(info.HasDeviceKind(0), 0);
    EXPECT_EQ(info.GetDataType(0), 255);
    int max = 0, min = -1, radix = 0;
    info.GetStationSetting(max, min, radix);
    EXPECT_EQ(max, 63);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(radix, 10);

    // Units 1 to 3 always report the fixed station range.
    info.unitNumber = 1;
    info.stationSetting = {2, 99, 5, 16};
    info.GetStationSetting(max, min, radix);
    EXPECT_EQ(max, 63);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(radix, 0);
}

TEST(PlcInfo, KindLookups)
{
    CPlcInfo info;
    info.deviceKinds = {
        MakeKind(0x10, 2, L"D", 0, 0, 100),
        MakeKind(0x11, 0, L"X", 1, 0, 100),
        MakeKind(0x12, 4, L"DD", 0, 0, 100),
        MakeKind(0x13, 1, L"D", 0, 0, 100, KIND_HIDDEN),
        MakeKind(0x10, 0, L"DUP", 0, 0, 100),
    };
    // Filters by data type; hidden kinds are never found; names are exact.
    EXPECT_EQ(info.FindDeviceCodeByName(L"D", 0), 255);
    EXPECT_EQ(info.FindDeviceCodeByName(L"D", 1), 0x10);
    EXPECT_EQ(info.FindDeviceCodeByName(L"D", 255), 0x10);
    EXPECT_EQ(info.FindDeviceCodeByName(L"d", 1), 255);
    EXPECT_EQ(info.FindDeviceCodeByName(L"DD", 1), 0x12);
    EXPECT_EQ(info.FindDeviceCodeByName(L"", 255), 255);
    // The first kind of a shared code answers.
    EXPECT_EQ(info.GetDeviceName(0x10), L"D");
    EXPECT_EQ(info.GetDeviceName(0x99), L"");

    EXPECT_EQ(info.CountBitDeviceKinds(0), 3);
    EXPECT_EQ(info.CountBitDeviceKinds(1), 2);
    EXPECT_EQ(info.CountWordDeviceKinds(1), 2);
    EXPECT_EQ(info.GetDeviceCodeAt(2), 0x12);
    EXPECT_EQ(info.GetDeviceCodeAt(5), 255);
    EXPECT_EQ(info.GetDeviceCodeAt(-1), 255);
    EXPECT_EQ(info.GetKindPosition(0x11), 2);
    EXPECT_EQ(info.GetKindPosition(0x99), 6);

    // A double-word kind is a word kind by name but not a default word device.
    CDevice device = MakeDevice(0x12, 0);
    EXPECT_EQ(info.SetDefaultDevice(5, device), 1);
    EXPECT_EQ(device.deviceCode, 0x12);
}

// Unit 0 without PLC, unit 1 with one, unit 2 present but empty.
std::unique_ptr<CPlcInfo> MakeDisplay()
{
    auto unit0 = std::make_unique<CPlcInfo>();
    unit0->deviceKinds = {MakeKind(0x01, 2, L"D", 0, 0, 100), MakeKind(0x02, 2, L"LS", 0, 0, 100, KIND_COMMON)};
    auto unit1 = MakeUnit(1, 0x20);
    unit1->deviceKinds = {MakeKind(0x01, 2, L"D", 0, 0, 100), MakeKind(0x02, 2, L"LS", 0, 0, 100, KIND_COMMON),
                          MakeKind(0x03, 0, L"M", 0, 0, 100)};
    unit1->defaultDevices.codes[0] = 0x01;
    unit1->defaultDevices.addresses[0] = 50;
    unit1->defaultDevices.codes[1] = 0x03;
    unit1->defaultDevices.addresses[1] = 7;
    unit0->units.push_back(std::move(unit1));
    unit0->units.push_back(MakeUnit(2, 255));
    return unit0;
}

TEST(PlcInfo, UnitRouting)
{
    auto display = MakeDisplay();
    CPlcInfo* unit1 = display->units[0].get();

    // A common kind of unit 0 goes to the first unit with a PLC.
    CDevice common = MakeDevice(0x02, 5);
    EXPECT_EQ(display->ResolveDeviceUnit(common), unit1);
    EXPECT_EQ(common.plcUnit, 1);

    // A kind that is not common stays with unit 0.
    CDevice plain = MakeDevice(0x01, 5);
    EXPECT_EQ(display->ResolveDeviceUnit(plain), display.get());
    EXPECT_EQ(plain.plcUnit, 0);

    // Devices of other units go to their object; an unknown unit to none.
    CDevice ofUnit2 = MakeDevice(0x01, 5, 2);
    EXPECT_EQ(display->ResolveDeviceUnit(ofUnit2), display->units[1].get());
    CDevice ofUnit3 = MakeDevice(0x01, 5, 3);
    EXPECT_EQ(display->ResolveDeviceUnit(ofUnit3), nullptr);
    // A unit object answers only for its own devices.
    CDevice ofUnit0 = MakeDevice(0x01, 5, 0);
    EXPECT_EQ(unit1->ResolveDeviceUnit(ofUnit0), nullptr);

    EXPECT_EQ(display->FirstConfiguredUnit(), unit1);
    EXPECT_EQ(display->FindUnit(2), display->units[1].get());
    EXPECT_EQ(display->FindUnit(3), nullptr);

    // Device forms ask the resolved unit; with none they ask this object.
    EXPECT_EQ(display->GetDataType(MakeDevice(0x03, 0, 1)), 0);
    EXPECT_EQ(display->GetDataType(MakeDevice(0x03, 0, 0)), 255);
    EXPECT_EQ(display->GetDataType(MakeDevice(0x01, 0, 3)), 2);

    // The type check follows the units until one answers for itself, and
    // stops when none does.
    unit1->plcType = 11;
    EXPECT_EQ(display->IsUnitPlcType11(MakeDevice(0x02, 0)), 1);
    EXPECT_EQ(display->IsUnitPlcType11(MakeDevice(0x01, 0)), 0);
    EXPECT_EQ(display->IsUnitPlcType11(MakeDevice(0x01, 0, 3)), 0);
}

TEST(PlcInfo, CommonKindsAndPbNumbers)
{
    auto display = MakeDisplay();
    // Unit 0 has no PLC: its kinds are asked of unit 1.
    display->deviceKinds[1].flags = 0;
    EXPECT_EQ(display->IsCommonKindOf(MakeDevice(0x02, 0)), 1);
    display->plcType = 3;
    EXPECT_EQ(display->IsCommonKindOf(MakeDevice(0x02, 0)), 0);
    display->plcType = 255;

    CDevice common = MakeDevice(0x02, 0);
    common.pbNumber = 5;
    EXPECT_EQ(display->HasNoPbNumber(common), 1);
    EXPECT_EQ(display->HasPbNumber(common), 0);
    CDevice plain = MakeDevice(0x01, 0, 1);
    EXPECT_EQ(display->HasNoPbNumber(plain), 1);
    plain.pbNumber = 5;
    EXPECT_EQ(display->HasNoPbNumber(plain), 0);
    EXPECT_EQ(display->HasPbNumber(plain), 1);
}

TEST(PlcInfo, DefaultDevices)
{
    auto display = MakeDisplay();
    CPlcInfo* unit1 = display->units[0].get();

    // No target names a unit: the first configured unit's record, target 0.
    DefaultDeviceSet* set = display->GetDefaultDevices();
    EXPECT_EQ(set, &unit1->defaultDevices);
    EXPECT_EQ(set->unitNumber, 1);
    EXPECT_EQ(set->targetIndex, 0);

    // The first target with a unit picks the record and the target index.
    display->targets.resize(4);
    display->targets[2].unit = 1;
    display->targets[3].unit = 2;
    set = display->GetDefaultDevices();
    EXPECT_EQ(set, &unit1->defaultDevices);
    EXPECT_EQ(set->targetIndex, 2);

    // A target naming a unit that no object carries falls back to the first
    // configured unit.
    display->targets[2].unit = 3;
    set = display->GetDefaultDevices();
    EXPECT_EQ(set, &unit1->defaultDevices);
    EXPECT_EQ(set->targetIndex, 0);
    display->targets[2].unit = 1;

    CDevice word = MakeDevice(0x01, 99, 1, 4);
    ASSERT_EQ(display->SetDefaultDevice(5, word), 0);
    EXPECT_EQ(word.deviceCode, 0x01);
    EXPECT_EQ(word.address, 50);
    EXPECT_EQ(word.bit, 255);
    EXPECT_EQ(word.station, 0);
    EXPECT_EQ(word.plcUnit, 1);

    CDevice bitDevice = MakeDevice(0x03, 0, 1);
    ASSERT_EQ(display->SetDefaultDevice(0, bitDevice), 0);
    EXPECT_EQ(bitDevice.deviceCode, 0x03);
    EXPECT_EQ(bitDevice.address, 7);
    CDevice wrongKind = MakeDevice(0x01, 0, 1);
    EXPECT_EQ(display->SetDefaultDevice(0, wrongKind), 1);

    // A unit-0 object on a display without other units keeps its own record.
    CPlcInfo single;
    single.plcType = 3;
    EXPECT_EQ(single.GetDefaultDevices(), &single.defaultDevices);
    EXPECT_EQ(display->GetTargetUnitNumber(3), 2);
    EXPECT_EQ(display->GetTargetUnitNumber(4), 0);
    EXPECT_EQ(display->GetTargetUnitNumber(-1), 0);
}

TEST(PlcInfo, ModelTexts)
{
    CPlcInfo info;
    info.plcType = 1;
    info.modelTextsA = {{0xA0, 0x31}, {L"series two", L"thirty-one"}};
    info.modelTextsB = {{0x31}, {L"b"}};
    // Series-2 models match on the upper four bits, others exactly.
    EXPECT_EQ(info.GetModelTextA(0xA5), L"series two");
    EXPECT_EQ(info.GetModelTextA(0x25), L"");
    EXPECT_EQ(info.GetModelTextA(0x31), L"thirty-one");
    EXPECT_EQ(info.GetModelTextA(0x32), L"");
    EXPECT_EQ(info.GetModelTextB(0xA0), L"");
    EXPECT_EQ(info.GetModelTextB(0x31), L"b");
    EXPECT_EQ(info.GetModelTextC(0x31), L"");

    // A unit without PLC takes table A from its first unit with one.
    CPlcInfo unit0;
    unit0.units.push_back(MakeUnit(1, 255));
    unit0.units.push_back(MakeUnit(2, 7));
    unit0.units[1]->modelTextsA = {{0x31}, {L"from unit 2"}};
    EXPECT_EQ(unit0.GetModelTextA(0x31), L"from unit 2");
}

TEST(PlcInfo, AssignmentMakesDeepCopies)
{
    auto source = MakeDisplay();
    source->plcName = L"file";
    source->stationSetting = {2, 40, 1, 16};
    source->numberSetting1 = {1, 9, 2, 8};
    source->units[0]->stationSetting = {2, 63, 0, 0};
    source->targets.resize(3);
    source->targets[1].name = L"T1";
    source->pbName = L"BLK";
    source->lastError = -5;

    CPlcInfo copy;
    copy.units.push_back(MakeUnit(3, 1));
    copy = *source;
    ASSERT_EQ(copy.units.size(), 2u);
    EXPECT_NE(copy.units[0].get(), source->units[0].get());
    EXPECT_EQ(copy.units[0]->unitNumber, 1);
    EXPECT_EQ(copy.units[0]->multiUnit, 1);
    EXPECT_EQ(copy.units[0]->stationSetting.mode, 2);
    EXPECT_EQ(copy.targets.size(), 3u);
    EXPECT_EQ(copy.targets[1].name, L"T1");
    EXPECT_EQ(copy.plcName, L"file");
    EXPECT_EQ(copy.pbName, L"BLK");
    EXPECT_EQ(copy.lastError, 0);
    // The whole number settings travel, so the copy formats like its source.
    EXPECT_EQ(copy.stationSetting.maxValue, 40);
    EXPECT_EQ(copy.stationSetting.minValue, 1);
    EXPECT_EQ(copy.stationSetting.radix, 16);
    EXPECT_EQ(copy.numberSetting1.radix, 8);

    // Destroying the source leaves the copy intact (AddressSanitizer checks).
    source.reset();
    EXPECT_EQ(copy.units[0]->deviceKinds.size(), 3u);
    EXPECT_EQ(copy.units[0]->GetDeviceName(0x03), L"M");
    CDevice common = MakeDevice(0x02, 0);
    EXPECT_EQ(copy.ResolveDeviceUnit(common), copy.units[0].get());

    // Assigning from one of its own units is safe.
    copy = *copy.units[0];
    EXPECT_EQ(copy.unitNumber, 1);
    EXPECT_TRUE(copy.units.empty());

    auto detached = copy.DetachUnits();
    EXPECT_TRUE(detached.empty());
}

}  // namespace
