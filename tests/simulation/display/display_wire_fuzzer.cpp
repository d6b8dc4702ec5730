// The communication library's side of the display socket: whatever bytes
// arrive, in pieces as the input cuts them, are taken into messages or
// refused, and every message taken encodes back to the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qzzoruserif/display_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sets the piece size the socket hands over.
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    CWireReader reader;
    std::vector<uint8_t> taken;
    for (size_t at = 1; at < size; at += piece) {
        reader.Append(data + at, std::min(piece, size - at));
        WireMessage message;
        int result = 0;
        while ((result = reader.Next(&message)) > 0) {
            const std::vector<uint8_t> again =
                EncodeWireMessage(message.kind, message.payload.data(), message.payload.size());
            taken.insert(taken.end(), again.begin(), again.end());
            SerialSettings settings;
            if (message.kind == WireKind::Serial && DecodeSerialSettings(message.payload, &settings)
                && EncodeSerialSettings(settings) != message.payload)
                std::abort();
        }
        if (result < 0)
            return 0;
    }
    // What was taken is exactly the front of what arrived.
    if (taken.size() > size - 1 || !std::equal(taken.begin(), taken.end(), data + 1))
        std::abort();
    return 0;
}
