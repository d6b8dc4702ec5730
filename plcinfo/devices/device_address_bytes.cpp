/*
 * Converts between an address and a big-endian word number of one to four bytes, using the
 * numbering of the kind when info is given.
 */
#include "plcinfo/devices/device_address_bytes.h"

#include "plcinfo/devices/plc_info.h"

int DecodeDeviceAddressBytes(const BYTE* in, BYTE deviceCode, int* address, int n, const CPlcInfo* info)
{
    if (!in || !address || n < 1 || n > 4)
        return 0;
    DWORD word = 0;
    for (int i = 0; i < n; ++i)
        word = word << 8 | in[i];
    *address = info ? info->WordToAddress(deviceCode, word) : static_cast<int>(word);
    return n;
}

void EncodeDeviceAddressBytes(BYTE* out, BYTE deviceCode, int address, int n, const CPlcInfo* info)
{
    if (!out || n < 1 || n > 4)
        return;
    DWORD word = info ? info->AddressToWord(deviceCode, static_cast<DWORD>(address)) : static_cast<DWORD>(address);
    // Filled from the end because the low byte comes last; with n 2, word 0x12345 is stored as
    // 0x23, 0x45 and its higher bits are dropped.
    for (int i = n - 1; i >= 0; --i) {
        out[i] = static_cast<BYTE>(word & 0xFF);
        word >>= 8;
    }
}
