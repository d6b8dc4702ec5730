// Per-device data blocks of the library, each with the device's settings
// block at the published offset.
#pragma once

#include <windows.h>

namespace uif {

// The device's data block, created with default serial settings on first
// use; null for a device number the library does not keep.
BYTE* DeviceData(unsigned device);

} // namespace uif
