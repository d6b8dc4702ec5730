// Arbitrary typed device texts against a display of two PLC units with PB
// and S kinds, station names and connection targets.
#include <memory>

#include "fuzz_text.h"
#include "plc_info_fixture.h"

namespace {

// Unit 0 is the display itself and owns unit 1. Unit 1 takes its copies of the kinds and targets
// before std::move hands it over, because the local pointer is empty after that.
std::unique_ptr<CPlcInfo> MakeDisplay()
{
    auto unit0 = std::make_unique<CPlcInfo>();
    unit0->plcType = 3;
    unit0->pbsEnabled = 1;
    unit0->multiUnit = 1;
    unit0->pbName = L"PB";
    unit0->sName = L"S";
    unit0->stationSetting = {STATION_SUFFIX_MODE, 40, 1, 16};
    unit0->stationNames = {{0, 0x1F, 0, L"PRESS"}};
    unit0->deviceKinds = {
        MakeKind(0x01, 2, L"D", 0, 0, 9999),          MakeKind(0x02, 0, L"X", 1, 0, 0x7FF),
        MakeKind(0x03, 2, L"P", 52, 0, 0xFFFF),       MakeKind(0x04, 2, L"Q", 55, 0, 9999),
        MakeKind(0x05, 0, L"M", 12, 0, 0xFFF0, KIND_RESTRICTED),
        MakeKind(0x06, 3, L"W", 33, 0, 0xFFFFFFF),    MakeKind(0x07, 2, L"G", 15, 0, 0x1FFF, KIND_COMMON),
        MakeKind(0x08, 0, L"XF", 10, 0, 0xFFF),        MakeKind(0x09, 4, L"L", 49, 0, 0xFFFFFFFF),
    };
    // Each kind gets a PB or S number range: 1 to 468 for notation 52, 1 to 16 for the others.
    for (DeviceKindEntry& kind : unit0->deviceKinds) {
        kind.pbsFirst = 1;
        kind.pbsLast = kind.notation == 52 ? 468 : 16;
    }
    auto unit1 = MakeUnit(1, 5);
    unit1->deviceKinds = unit0->deviceKinds;
    unit1->stationSetting = {STATION_SUFFIX_MODE, 63, 0, 0};
    unit0->targets.resize(64);
    // A slot's number equals its index, so E2 in a text and slot 2 mean the same target.
    for (WORD i = 0; i < 64; ++i)
        unit0->targets[i].number = i;
    unit0->targets[2].unit = 1;
    unit0->targets[2].name = L"LINE";
    // Copied after slot 2 is filled in, so both units know LINE.
    unit1->targets = unit0->targets;
    unit0->units.push_back(std::move(unit1));
    return unit0;
}

// The -1 at the end lies outside both runs of usages.
const int USAGES[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100, 101, 102, 103, 104, 105, -1};

}  // namespace

// The first byte picks the usage, the second is the count, and the rest is the text. With 19
// usages, a first byte of 20 gives index 1, usage 6.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built on the first call and shared by later ones, so the calls below must leave it
    // unchanged.
    static const std::unique_ptr<CPlcInfo> display = MakeDisplay();
    if (size < 2)
        return 0;
    const int usage = USAGES[data[0] % (sizeof(USAGES) / sizeof(USAGES[0]))];
    CDevice out;
    if (display->ParseDeviceText(FuzzText(data + 2, size - 2), out, usage, data[1]) == 0) {
        // Nothing is compared here; the run only exercises formatting and a second parse of the
        // formatted text.
        const CString text = display->GetDeviceText(out, 1);
        CDevice again;
        display->ParseDeviceText(text, again, usage, data[1]);
        // The count byte is used again: 0x52 gives 2 from its low two bits and 5 from its upper
        // half.
        display->GetDeviceListText(&out, data[1] & 3, data[1] >> 4, 1);
    }
    return 0;
}
