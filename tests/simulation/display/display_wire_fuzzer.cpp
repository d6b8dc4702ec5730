// The communication library's side of the display socket: whatever bytes
// arrive, in pieces as the input cuts them, are taken into messages or
// refused, and every message taken encodes back to the bytes it came from.
// Each frame or text answer taken is then handed to a caller's buffer as
// the library's exchanges hand it, the buffer a little smaller, exactly as
// large or larger than the answer, as the input says.
// Input: piece size - 1, buffer size offset (signed), then the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/qzzoruserif/display_wire.h"
#include "platform/qzzoruserif/uif_answer_copy.h"

namespace {

constexpr int MAX_FRAME_BUFFER = 0x7FFF;

// The buffer the caller gives: the answer's size moved by the offset, at
// least one byte. Allocated at exactly that size, so a copy past it is
// caught.
int CallerBufferSize(std::size_t answerSize, std::int8_t offset, int largest)
{
    const long size = static_cast<long>(answerSize) + offset;
    return static_cast<int>(size < 1 ? 1 : size > largest ? largest : size);
}

void HandFrameToCaller(const std::vector<std::uint8_t>& answer, std::int8_t offset)
{
    const int size = CallerBufferSize(answer.size(), offset, MAX_FRAME_BUFFER);
    const auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
    short length = static_cast<short>(size);
    const bool whole = uif::CopyFrameAnswer(answer, buffer.get(), &length);
    const std::size_t expected = answer.size() < static_cast<std::size_t>(size) ? answer.size() : size;
    if (static_cast<std::size_t>(length) != expected || whole != (expected == answer.size())
        || std::memcmp(buffer.get(), answer.data(), expected) != 0)
        std::abort();
}

void HandTextToCaller(const std::vector<std::uint8_t>& answer, std::int8_t offset)
{
    const int size = CallerBufferSize(answer.size(), offset, 0x10000);
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(size));
    const bool whole = uif::CopyTextAnswer(answer, buffer.get(), size);
    if (answer.size() == static_cast<std::size_t>(size)) {
        if (!whole || std::memcmp(buffer.get(), answer.data(), answer.size()) != 0)
            std::abort();
        return;
    }
    // Otherwise the text up to its first NUL, cut to the room and always
    // terminated.
    const std::size_t text = std::strlen(buffer.get());
    if (text >= static_cast<std::size_t>(size) || std::memcmp(buffer.get(), answer.data(), text) != 0)
        std::abort();
    const auto nul = std::find(answer.begin(), answer.end(), 0);
    if (whole != (static_cast<std::size_t>(nul - answer.begin()) == text))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    const auto offset = static_cast<std::int8_t>(data[1]);
    constexpr size_t HEAD = 2;
    CWireReader reader;
    std::vector<uint8_t> taken;
    for (size_t at = HEAD; at < size; at += piece) {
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
            if (message.kind == WireKind::Frame)
                HandFrameToCaller(message.payload, offset);
            if (message.kind == WireKind::Text)
                HandTextToCaller(message.payload, offset);
        }
        if (result < 0)
            return 0;
    }
    // What was taken is exactly the front of what arrived.
    if (taken.size() > size - HEAD || !std::equal(taken.begin(), taken.end(), data + HEAD))
        std::abort();
    return 0;
}
