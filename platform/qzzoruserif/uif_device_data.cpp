#include "platform/qzzoruserif/uif_device_data.h"

#include "platform/qzzoruserif/qzzoruserif.h"
#include "platform/qzzoruserif/uif_context_bytes.h"

#include <array>
#include <memory>

namespace uif {

namespace {

// RS-232C on port 1 at 115200 bit/s, 8 data bits, no parity, 1 stop bit,
// automatic setting off.
void WriteDefaultSettings(BYTE* settings)
{
    WriteLe16(settings + 0, 1);
    WriteLe16(settings + 2, 1);
    WriteLe16(settings + 8, 7);
    WriteLe16(settings + 10, 8);
    WriteLe16(settings + 12, 0);
    WriteLe16(settings + 14, 1);
}

} // namespace

BYTE* DeviceData(unsigned device)
{
    static std::array<std::unique_ptr<BYTE[]>, kUifDeviceCount> blocks;
    if (device >= kUifDeviceCount)
        return nullptr;
    if (!blocks[device]) {
        blocks[device] = std::make_unique<BYTE[]>(kUifDeviceDataSize);
        WriteDefaultSettings(blocks[device].get() + kUifDeviceSettingsOffset);
    }
    return blocks[device].get();
}

} // namespace uif
