// Device addresses as the big-endian word numbers of the display's short
// device records.
#pragma once

#include "platform/wintypes.h"

class CPlcInfo;

// Reads n bytes (1 to 4) as a big-endian word number and converts it into an
// address of the kind (unchanged without info). Returns n, or 0 and reads
// nothing for any other n.
int DecodeDeviceAddressBytes(const BYTE* in, BYTE deviceCode, int* address, int n, const CPlcInfo* info);
// Converts the address into a word number of the kind and writes its low n
// bytes big-endian (n 1 to 4; nothing for any other n).
void EncodeDeviceAddressBytes(BYTE* out, BYTE deviceCode, int address, int n, const CPlcInfo* info);
