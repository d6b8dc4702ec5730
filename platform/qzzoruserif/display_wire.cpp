#include "platform/qzzoruserif/display_wire.h"

#include <chrono>

std::vector<std::uint8_t> EncodeWireMessage(WireKind kind, const std::uint8_t* payload, std::size_t size)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kWireHeaderSize + size);
    bytes.push_back(static_cast<std::uint8_t>(kind));
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(size >> shift));
    bytes.insert(bytes.end(), payload, payload + size);
    return bytes;
}

void WireReader::Append(const std::uint8_t* data, std::size_t size)
{
    m_buffer.insert(m_buffer.end(), data, data + size);
}

int WireReader::Next(WireMessage* out)
{
    if (m_buffer.empty())
        return 0;
    const std::uint8_t kind = m_buffer[0];
    if (kind != 'F' && kind != 'T' && kind != 'C' && kind != 'S')
        return -1;
    if (m_buffer.size() < kWireHeaderSize)
        return 0;
    std::size_t size = 0;
    for (std::size_t i = 1; i < kWireHeaderSize; ++i)
        size = (size << 8) | m_buffer[i];
    if (size > kWireMaxPayload)
        return -1;
    if (m_buffer.size() - kWireHeaderSize < size)
        return 0;
    out->kind = static_cast<WireKind>(kind);
    out->payload.assign(m_buffer.begin() + kWireHeaderSize, m_buffer.begin() + kWireHeaderSize + size);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + kWireHeaderSize + size);
    return 1;
}

bool SendWireMessage(const DisplaySocket& socket, WireKind kind, const std::uint8_t* payload, std::size_t size)
{
    const std::vector<std::uint8_t> bytes = EncodeWireMessage(kind, payload, size);
    return SendAllBytes(socket, bytes.data(), bytes.size());
}

WireWait ReceiveWireMessage(DisplaySocket& socket, WireReader* reader, WireMessage* out, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The first wait asks for the whole time-out, the same every exchange,
    // so the socket keeps the one it has; only a message that comes in
    // pieces waits for what is left of it.
    long long waitMs = timeoutMs;
    for (;;) {
        const int taken = reader->Next(out);
        if (taken > 0)
            return WireWait::Message;
        if (taken < 0)
            return WireWait::Closed;
        if (waitMs <= 0)
            return WireWait::TimedOut;
        std::uint8_t chunk[4096];
        const long got = ReceiveBytesWithin(socket, chunk, sizeof chunk, static_cast<int>(waitMs));
        if (got != kReceiveTimedOut) {
            if (got <= 0)
                return WireWait::Closed;
            reader->Append(chunk, static_cast<std::size_t>(got));
        }
        waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    }
}

std::vector<std::uint8_t> EncodeSerialSettings(const SerialSettings& settings)
{
    const std::uint16_t values[] = {settings.baudCode, settings.dataBits, settings.parity};
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

bool DecodeSerialSettings(const std::vector<std::uint8_t>& payload, SerialSettings* settings)
{
    if (payload.size() != kSerialSettingsSize)
        return false;
    settings->baudCode = static_cast<std::uint16_t>((payload[0] << 8) | payload[1]);
    settings->dataBits = static_cast<std::uint16_t>((payload[2] << 8) | payload[3]);
    settings->parity = static_cast<std::uint16_t>((payload[4] << 8) | payload[5]);
    return true;
}
