// Arbitrary address texts in every notation, parsed and written again.
#include <cstdlib>
#include <string_view>

#include "fuzz_text.h"
#include "plcinfo/devices/address_notation.h"
#include "plcinfo/devices/plc_info.h"

namespace {

// The byte form of the parse reads each byte as the character of the same
// value, bare numbers a shorter way: it must agree with the wide form.
void CompareByteForm(const uint8_t* data, size_t size, int notation, int unitNumber)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring wide;
    for (unsigned char c : bytes)
        wide += static_cast<wchar_t>(c);
    DWORD wideAddress = 0, byteAddress = 1;
    BYTE wideBit = 0, byteBit = 1;
    if (ParseNotationAddress(wide, notation, unitNumber, wideAddress, wideBit) !=
            ParseNotationAddress(bytes, notation, unitNumber, byteAddress, byteBit) ||
        wideAddress != byteAddress || wideBit != byteBit)
        std::abort();
}

}  // namespace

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
    CompareByteForm(data + 2, size - 2, notation, info.unitNumber);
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
