// Messages between the communication library stand-in and the simulated
// display. Each message is one kind byte, the payload length as a 32-bit
// big-endian number and the payload:
//   'F' a binary frame: request from the library, answer from the display
//   'T' a text command ending in CR: request and reply alike
//   'C' a control text for the simulated display (faults, pacing, quit);
//       the display replies with a 'C' message "ok" or "error ..."
//   'S' the serial settings the library now drives the line with, sent
//       before the next request whenever they change; no reply. A display
//       set to other settings hears nothing but noise and stays silent.
// A display that does not answer simply sends nothing.
#pragma once

#include "platform/qzzoruserif/display_socket.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class WireKind : std::uint8_t { Frame = 'F', Text = 'T', Control = 'C', Serial = 'S' };

struct WireMessage {
    WireKind kind = WireKind::Frame;
    std::vector<std::uint8_t> payload;
};

// Payload of an 'S' message: three 16-bit big-endian numbers with the codes
// of the connection's settings block.
struct SerialSettings {
    std::uint16_t baudCode = 0;
    std::uint16_t dataBits = 0;
    std::uint16_t parity = 0;

    bool operator==(const SerialSettings&) const = default;
};
constexpr std::size_t SERIAL_SETTINGS_SIZE = 6;
std::vector<std::uint8_t> EncodeSerialSettings(const SerialSettings& settings);
// False when the payload is not 6 bytes.
bool DecodeSerialSettings(const std::vector<std::uint8_t>& payload, SerialSettings* settings);

// Larger payloads are refused as malformed.
constexpr std::size_t WIRE_MAX_PAYLOAD = 1u << 20;
constexpr std::size_t WIRE_HEADER_SIZE = 5;

std::vector<std::uint8_t> EncodeWireMessage(WireKind kind, const std::uint8_t* payload, std::size_t size);

// Collects received bytes and cuts them into messages.
class CWireReader {
public:
    void Append(const std::uint8_t* data, std::size_t size);
    // 1: a message was taken into out; 0: more bytes are needed;
    // -1: the stream is malformed (unknown kind or oversized payload).
    int Next(WireMessage* out);

private:
    std::vector<std::uint8_t> m_buffer;
};

enum class WireWait { Message, TimedOut, Closed };

bool SendWireMessage(const CDisplaySocket& socket, WireKind kind, const std::uint8_t* payload, std::size_t size);
// Waits up to timeoutMs for one whole message.
WireWait ReceiveWireMessage(CDisplaySocket& socket, CWireReader* reader, WireMessage* out, int timeoutMs);
