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
    CByteWriter out(settings, SETTINGS_SIZE);
    out.U16LE(CONNECTION_RS232C);
    out.U16LE(1); // port
    out.U32LE(0);
    out.U16LE(7); // baud code
    out.U16LE(8); // data bits
    out.U16LE(0); // parity
    out.U16LE(1); // stop bits
}

} // namespace

BYTE* DeviceData(unsigned device)
{
    static std::array<std::unique_ptr<BYTE[]>, UIF_DEVICE_COUNT> blocks;
    if (device >= UIF_DEVICE_COUNT)
        return nullptr;
    if (!blocks[device]) {
        blocks[device] = std::make_unique<BYTE[]>(UIF_DEVICE_DATA_SIZE);
        WriteDefaultSettings(blocks[device].get() + UIF_DEVICE_SETTINGS_OFFSET);
    }
    return blocks[device].get();
}

} // namespace uif
