/*
 * Frames messages for the display link and takes them apart again. A message is a kind byte, a
 * big-endian 32-bit payload length and the payload. SendWireMessage encodes one and sends it
 * whole; ReceiveWireMessage feeds received bytes to a CWireReader until that yields a message. The
 * reader keeps what is left over, so the same reader must serve a connection from one call to the
 * next.
 */
#include "platform/qzzoruserif/display_wire.h"

#include "platform/byte_cursor.h"
#include "platform/byte_writer.h"

#include <chrono>

// A two-byte payload of kind 'T' gives 54 00 00 00 02, then the two bytes.
std::vector<std::uint8_t> EncodeWireMessage(WireKind kind, const std::uint8_t* payload, std::size_t size)
{
    std::vector<std::uint8_t> bytes(WIRE_HEADER_SIZE + size);
    CByteWriter out(bytes.data(), bytes.size());
    out.U8(static_cast<std::uint8_t>(kind));
    out.U32BE(static_cast<std::uint32_t>(size));
    out.Bytes(payload, size);
    return bytes;
}

void CWireReader::Append(const std::uint8_t* data, std::size_t size)
{
    m_buffer.insert(m_buffer.end(), data, data + size);
}

// Returns 1 with a message taken out, 0 when more bytes are needed and -1 when the stream is
// malformed; out changes only on 1.
int CWireReader::Next(WireMessage* out)
{
    if (m_buffer.empty())
        return 0;
    // The kind is checked before the header is complete, so a foreign stream is refused at its
    // first byte.
    const std::uint8_t kind = m_buffer[0];
    if (kind != 'F' && kind != 'T' && kind != 'C' && kind != 'S')
        return -1;
    if (m_buffer.size() < WIRE_HEADER_SIZE)
        return 0;
    CByteCursor header(m_buffer.data() + 1, WIRE_HEADER_SIZE - 1);
    const std::size_t size = header.U32BE();
    // Checked before waiting for the payload, so an oversized length is refused without collecting
    // its bytes.
    if (size > WIRE_MAX_PAYLOAD)
        return -1;
    if (m_buffer.size() - WIRE_HEADER_SIZE < size)
        return 0;
    out->kind = static_cast<WireKind>(kind);
    out->payload.assign(m_buffer.begin() + WIRE_HEADER_SIZE, m_buffer.begin() + WIRE_HEADER_SIZE + size);
    // Bytes after this message belong to the next one and move to the front.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + WIRE_HEADER_SIZE + size);
    return 1;
}

bool SendWireMessage(const CDisplaySocket& socket, WireKind kind, const std::uint8_t* payload, std::size_t size)
{
    const std::vector<std::uint8_t> bytes = EncodeWireMessage(kind, payload, size);
    return SendAllBytes(socket, bytes.data(), bytes.size());
}

WireWait ReceiveWireMessage(CDisplaySocket& socket, CWireReader* reader, WireMessage* out, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The first wait asks for the whole time-out, the same every exchange,
    // so the socket keeps the one it has; only a message that comes in
    // pieces waits for what is left of it.
    long long waitMs = timeoutMs;
    for (;;) {
        // One receive can bring several messages, so the buffer is tried before the socket.
        const int taken = reader->Next(out);
        if (taken > 0)
            return WireWait::Message;
        // After a malformed header the start of the next message cannot be found, so the
        // connection counts as closed.
        if (taken < 0)
            return WireWait::Closed;
        if (waitMs <= 0)
            return WireWait::TimedOut;
        std::uint8_t chunk[4096];
        const long got = ReceiveBytesWithin(socket, chunk, sizeof chunk, static_cast<int>(waitMs));
        if (got != RECEIVE_TIMED_OUT) {
            if (got <= 0)
                return WireWait::Closed;
            reader->Append(chunk, static_cast<std::size_t>(got));
        }
        // Rounds down to whole milliseconds: with under 1 ms left it gives 0 and the loop ends, so
        // the receive is never given a zero time-out.
        waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    }
}

// Baud code 7, 8 data bits and parity 0 become 00 07 00 08 00 00.
std::vector<std::uint8_t> EncodeSerialSettings(const SerialSettings& settings)
{
    std::vector<std::uint8_t> bytes(SERIAL_SETTINGS_SIZE);
    CByteWriter out(bytes.data(), bytes.size());
    out.U16BE(settings.baudCode);
    out.U16BE(settings.dataBits);
    out.U16BE(settings.parity);
    return bytes;
}

bool DecodeSerialSettings(const std::vector<std::uint8_t>& payload, SerialSettings* settings)
{
    // A payload of another length is refused before settings is touched.
    if (payload.size() != SERIAL_SETTINGS_SIZE)
        return false;
    CByteCursor in(payload.data(), payload.size());
    settings->baudCode = in.U16BE();
    settings->dataBits = in.U16BE();
    settings->parity = in.U16BE();
    return in.AtEnd();
}
