// Messages between the communication library stand-in and the simulated
// display. Each message is one kind byte, the payload length as a 32-bit
// big-endian number and the payload:
//   'F' a binary frame: request from the library, answer from the display
//   'T' a text command ending in CR: request and reply alike
//   'C' a control text for the simulated display (faults, pacing, quit);
//       the display replies with a 'C' message "ok" or "error ..."
// A display that does not answer simply sends nothing.
#pragma once

#include "platform/qzzoruserif/display_socket.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class WireKind : std::uint8_t { Frame = 'F', Text = 'T', Control = 'C' };

struct WireMessage {
    WireKind kind = WireKind::Frame;
    std::vector<std::uint8_t> payload;
};

// Larger payloads are refused as malformed.
constexpr std::size_t kWireMaxPayload = 1u << 20;
constexpr std::size_t kWireHeaderSize = 5;

std::vector<std::uint8_t> EncodeWireMessage(WireKind kind, const std::uint8_t* payload, std::size_t size);

// Collects received bytes and cuts them into messages.
class WireReader {
public:
    void Append(const std::uint8_t* data, std::size_t size);
    // 1: a message was taken into out; 0: more bytes are needed;
    // -1: the stream is malformed (unknown kind or oversized payload).
    int Next(WireMessage* out);

private:
    std::vector<std::uint8_t> m_buffer;
};

enum class WireWait { Message, TimedOut, Closed };

bool SendWireMessage(const DisplaySocket& socket, WireKind kind, const std::uint8_t* payload, std::size_t size);
// Waits up to timeoutMs for one whole message.
WireWait ReceiveWireMessage(const DisplaySocket& socket, WireReader* reader, WireMessage* out, int timeoutMs);
