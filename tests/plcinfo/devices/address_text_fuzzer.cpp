// Arbitrary address texts in every notation, parsed and written again.
#include "fuzz_text.h"
#include "plcinfo/devices/plc_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CPlcInfo info;
    info.unitNumber = data[1] & 1;
    const int notation = data[0] % 64;
    info.deviceKinds.push_back(DeviceKindEntry{});
    info.deviceKinds[0].notation = static_cast<BYTE>(notation);
    info.deviceKinds[0].lastAddress = 0xFFFFFFFF;
    info.deviceKinds[0].digits = data[1] >> 4;
    DWORD address = 0;
    BYTE bit = 0;
    if (info.ParseAddressText(FuzzText(data + 2, size - 2), 0, address, bit, notation) == 0) {
        CDevice device;
        device.address = static_cast<int>(address);
        device.bit = bit;
        info.GetAddressText(device);
        DWORD clamped = address;
        info.ClampAddressToRange(0, clamped, data[1]);
        info.UnitsToEnd(0, address, data[1] & 3);
    }
    return 0;
}
