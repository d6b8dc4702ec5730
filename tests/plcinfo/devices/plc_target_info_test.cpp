/*
 * Checks a connection target on its own: default address and port, copying and resetting, stepping
 * to the next IP address, translating between list index and connection type, and the text shown
 * for its unit. Each test starts from freshly built targets, so the tests share no state and can
 * run in any order. The text test supplies a small fake label source in place of real unit data.
 */
#include <gtest/gtest.h>

#include "plcinfo/devices/plc_target_info.h"
#include "plcinfo/devices/unit_labels.h"

namespace {

TEST(PlcTargetInfo, DefaultsCopyAndReset)
{
    CPlcTargetInfo target;
    EXPECT_EQ(target.GetIpAddressText(), L"192.168.1.5");
    EXPECT_EQ(target.port, 32769);

    target.number = 5;
    target.name = L"LINE";
    target.unit = 2;
    target.connectionType = 17;
    target.ipAddress = CPlcTargetInfo::MakeIpAddress(10, 0, 0, 1);
    target.port = 5000;
    target.extraValue = 77;

    CPlcTargetInfo copy;
    copy.CopyFrom(target);
    EXPECT_EQ(copy.name, L"LINE");
    EXPECT_EQ(copy.extraValue, 77u);
    EXPECT_EQ(copy.GetIpAddressText(), L"10.0.0.1");
    EXPECT_EQ(copy.GetNumberText(), L"5");

    // Neither argument ends up in number or unit, which both return to 0. The copied extraValue of
    // 77 survives the reset, unlike the other fields checked here.
    copy.Reset(1, 2);
    EXPECT_EQ(copy.number, 0);
    EXPECT_TRUE(copy.name.IsEmpty());
    EXPECT_EQ(copy.unit, 0);
    EXPECT_EQ(copy.connectionType, 0);
    EXPECT_EQ(copy.ipAddress, CPlcTargetInfo::DEFAULT_IP_ADDRESS);
    EXPECT_EQ(copy.port, CPlcTargetInfo::DEFAULT_PORT);
    EXPECT_EQ(copy.extraValue, 77u);
}

TEST(PlcTargetInfo, IpAddresses)
{
    struct {
        DWORD from, to;
    } steps[] = {
        {CPlcTargetInfo::MakeIpAddress(192, 168, 1, 255), CPlcTargetInfo::MakeIpAddress(192, 168, 1, 0)},
        {CPlcTargetInfo::MakeIpAddress(255, 255, 255, 254), CPlcTargetInfo::MakeIpAddress(255, 255, 255, 0)},
        {CPlcTargetInfo::MakeIpAddress(0, 0, 0, 255), CPlcTargetInfo::MakeIpAddress(0, 0, 0, 1)},
        {CPlcTargetInfo::MakeIpAddress(10, 0, 0, 1), CPlcTargetInfo::MakeIpAddress(10, 0, 0, 2)},
    };
    for (const auto& s : steps) {
        CPlcTargetInfo target;
        target.ipAddress = s.from;
        EXPECT_EQ(target.NextIpAddress(), s.to) << std::hex << s.from;
        EXPECT_EQ(target.ipAddress, s.to);
    }
    EXPECT_EQ(CPlcTargetInfo::IsValidIpAddress(0), 0);
    EXPECT_EQ(CPlcTargetInfo::IsValidIpAddress(0xFFFFFFFF), 0);
    EXPECT_EQ(CPlcTargetInfo::IsValidIpAddress(1), 1);

    CPlcTargetInfo a, b;
    EXPECT_EQ(a.SameIpAddress(&b), 1);
    EXPECT_EQ(a.SameIpAddress(nullptr), 0);
    b.NextIpAddress();
    EXPECT_EQ(a.SameIpAddress(&b), 0);
}

TEST(PlcTargetInfo, ConnectionTypes)
{
    const int types[] = {0, 1, 16, 17};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(CPlcTargetInfo::TypeFromIndex(index), types[index]);
        EXPECT_EQ(CPlcTargetInfo::IndexFromType(types[index]), index);
    }
    EXPECT_EQ(CPlcTargetInfo::TypeFromIndex(4), -1);
    EXPECT_EQ(CPlcTargetInfo::TypeFromIndex(-1), -1);
    // The two mappings fail differently: an index out of range gives -1, but an unknown type falls
    // back to index 0.
    EXPECT_EQ(CPlcTargetInfo::IndexFromType(2), 0);
    EXPECT_EQ(CPlcTargetInfo::IsType0Or16(16), 1);
    EXPECT_EQ(CPlcTargetInfo::IsType0Or16(17), 0);
    CPlcTargetInfo target;
    target.connectionType = 16;
    EXPECT_EQ(target.IndexFromType(), 2);
    EXPECT_EQ(target.IsType0Or16(), 1);
}

// Units other than 1 answer "?", so a label fetched for the wrong unit shows up in the text.
class CFakeLabels : public IUnitLabels {
public:
    BYTE GetUnitPlcType(int unit) const override { return unit == 1 ? 0x20 : 255; }
    CString GetUnitLabel(int unit) const override { return unit == 1 ? L"Unit1" : L"?"; }
    CString GetUnitSubLabel(int unit) const override { return unit == 1 ? L"Sub" : L"?"; }
};

TEST(PlcTargetInfo, TargetText)
{
    CFakeLabels labels;
    CPlcTargetInfo target;
    // With unit 0 only the separating space remains; the "?" labels must not appear.
    EXPECT_EQ(target.GetTargetText(labels), L" ");
    target.unit = 1;
    EXPECT_EQ(target.GetTargetText(labels), L"Unit1 Sub");
}

}  // namespace
