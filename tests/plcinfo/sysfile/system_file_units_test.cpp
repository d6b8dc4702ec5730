// Device texts of the further units after a multi-unit system file is read:
// each unit loads its PLC information from a .DVC file through the
// application's lookups, and its texts name the file's targets.
#include <gtest/gtest.h>

#include "plcinfo/sysfile/system_data.h"
#include "tests/support/ascii_text.h"
#include "tests/support/dvc_builder.h"
#include "tests/plcinfo/sysfile/sysfile_fixture.h"

namespace {

constexpr BYTE UNIT_PLC_TYPE = 7;
constexpr BYTE UNIT_MODEL = 0x11;
constexpr BYTE D_CODE = 0x01;

// PLC information of the further units: one word kind "D" and the station
// suffix switched on.
CDvcBuilder UnitPlcFile()
{
    CDvcBuilder b;
    b.plcType = UNIT_PLC_TYPE;
    b.modelLines = {"11"};
    b.stationSetting = "2,10,1,31";
    DvcKind d;
    d.code = D_CODE;
    d.name = "D";
    d.lastText = "9999";
    d.lastPacked = 9999;
    b.kinds = {d};
    return b;
}

struct UnitTargets {
    BYTE unit;
    WORD named;        // a target with a name
    const char* name;
    WORD unnamed;      // a target without one
    const wchar_t* namedText;
};

const UnitTargets UNITS[] = {
    {1, 2, "LINE", 40, L"D100(E2:LINE)"},
    {2, 12, "PRESS", 41, L"D100(E12:PRESS)"},
    {3, 63, "OVEN", 0, L"D100(E63:OVEN)"},
};

SysTarget Target(WORD number, const char* name, BYTE unit)
{
    SysTarget t;
    t.number = number;
    t.name = name;
    t.unit = unit;
    return t;
}

Bytes MultiUnitFile()
{
    SysFile f;
    f.header.namePart = AnsiName(0, "Units");
    f.header.plcType = 255;
    f.header.modelCode = UNIT_MODEL;
    SysUnitBlock u;
    u.plcTypes[0] = TEST_PLC_TYPE;
    for (int k = 1; k < 4; ++k)
        u.plcTypes[k] = UNIT_PLC_TYPE;
    for (const UnitTargets& t : UNITS) {
        u.targets.push_back(Target(t.named, t.name, t.unit));
        u.targets.push_back(Target(t.unnamed, "", t.unit));
    }
    f.unitBlock = u.Build();
    f.systemBlock = SysShortBlock().Build();
    return f.Build();
}

class SystemFileUnitsTest : public SystemFileReadFixture {};

TEST_F(SystemFileUnitsTest, FurtherUnitTextsNameTheirTargetsAndParseBack)
{
    CTempFile dvc("unit.dvc");
    ASSERT_TRUE(UnitPlcFile().WriteFile(dvc.FsPath()));
    app.paths[UNIT_PLC_TYPE] = dvc.Path();
    CDisplaySystemData data;
    // The system block's devices are zero bytes, a code no unit knows: the
    // read stops there with its one message, after the units were loaded.
    ASSERT_EQ(SYSTEM_FILE_FAILURE_SHOWN, Read(MultiUnitFile(), data));
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(std::vector<UINT>{IDS_UNKNOWN_DEVICE_CODE}, app.messageIds);
    ASSERT_EQ(3u, info->units.size());

    for (const UnitTargets& t : UNITS) {
        SCOPED_TRACE(testing::Message() << "unit " << int(t.unit));
        CDevice device;
        device.deviceCode = D_CODE;
        device.address = 100;
        device.plcUnit = t.unit;
        device.station = static_cast<short>(t.named);
        const CString text = info->GetDeviceText(device, 1);
        EXPECT_EQ(CString(t.namedText), text);

        CDevice back;
        ASSERT_EQ(0, info->ParseDeviceText(text, back, 6, 1)) << Narrow(text);
        EXPECT_EQ(t.unit, back.plcUnit);
        EXPECT_EQ(device.station, back.station);
        EXPECT_EQ(D_CODE, back.deviceCode);
        EXPECT_EQ(100, back.address);

        // A target without a name, typed by number alone.
        CString unnamed;
        unnamed.Format(L"D100(E%d)", t.unnamed);
        device.station = static_cast<short>(t.unnamed);
        EXPECT_EQ(unnamed, info->GetDeviceText(device, 1));
        ASSERT_EQ(0, info->ParseDeviceText(unnamed, back, 6, 1)) << Narrow(unnamed);
        EXPECT_EQ(t.unit, back.plcUnit);
        EXPECT_EQ(device.station, back.station);
        // The unit's own object wants the target form.
        EXPECT_EQ(-1, info->units[t.unit - 1u]->ParseDeviceText(L"D100(2)", back, 6, 1));
    }
}

}  // namespace
