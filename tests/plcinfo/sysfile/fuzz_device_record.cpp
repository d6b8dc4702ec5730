// Fuzz target: the device-record readers over arbitrary bytes, and the writer
// on whatever they decode. Byte 0 picks the model code, byte 1 the options.
#include <cstddef>
#include <cstdint>

#include "platform/byte_cursor.h"
#include "plcinfo/sysfile/device_record.h"
#include "tests/plcinfo/sysfile/display_info_fixture.h"

namespace {

// A display with three further units, one without PLC, and kinds that reach
// the remaps, hidden partners, PB/S groups and the packed type 0x49.
std::unique_ptr<CPlcInfo> MakeDisplay(BYTE options)
{
    static const BYTE plcTypes[] = {0x05, 0x20, 0x28, 0x49};
    auto unit0 = MakeDisplayInfo(plcTypes[options & 3]);
    unit0->pbsEnabled = (options & 0x04) ? 1 : 0;
    unit0->multiUnit = (options & 0x08) ? 1 : 0;
    unit0->deviceKinds.push_back(Kind(0x8A, 2, 0, 2));
    unit0->deviceKinds.push_back(Kind(0x27, 2, 0, 2));
    unit0->deviceKinds.push_back(Kind(0x30, 2, 13, 9, KIND_HIDDEN, 0x84));
    unit0->deviceKinds.push_back(Kind(13, 1, 52, 0));
    unit0->deviceKinds.push_back(Kind(45, 3, 56, 0));
    unit0->deviceKinds.push_back(Kind(7, 1, 35, 1));
    unit0->deviceKinds.push_back(Kind(36, 1, 46, 1));
    unit0->deviceKinds.push_back(Kind(0x40, 2, 19, 4, KIND_COMMON));
    for (BYTE k = 1; k < 4; ++k) {
        auto unit = MakeUnit(k, k == 2 ? 255 : 0x05);
        unit->pbsEnabled = (options >> (4 + k)) & 1;
        unit->deviceKinds = unit0->deviceKinds;
        unit0->units.push_back(std::move(unit));
    }
    return unit0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int model = data[0];
    auto info = MakeDisplay(data[1]);
    const int flags = (data[1] & 0x10) ? RECORD_WITH_BIT : 0;
    const BYTE* rest = data + 2;
    const std::size_t restSize = size - 2;

    CByteCursor cursor(rest, restSize);
    while (cursor.Ok() && !cursor.AtEnd()) {
        CDevice device;
        if (ReadDeviceRecordFromCursor(*info, cursor, device, model, flags) < 0)
            break;
        BYTE out[MAX_DEVICE_RECORD_SIZE];
        BuildDeviceRecord(*info, out, device, model, flags);
    }
    CDevice device;
    DecodeDeviceRecordBytes(*info, rest, restSize, device, model, flags);
    DecodePbsDeviceRecord(*info, rest, restSize, device, model);
    return 0;
}
