// One open connection to a display: a loopback TCP link to the address in
// ZD_DISPLAY (default 127.0.0.1:52001) carrying the messages of
// display_wire.h, with the access nesting of the library.
#pragma once

#include "platform/qzzoruserif/display_wire.h"

#include <optional>
#include <string>
#include <vector>

namespace uif {

class CDisplayLink {
public:
    // UIF_OK or UIF_ERR_CONNECT.
    int Connect();
    // Sends one request and waits for its answer for the time in
    // ZD_DISPLAY_TIMEOUT_MS (default 1000 ms): UIF_OK or UIF_ERR_TIMEOUT.
    // After a time-out the connection is dropped, so that a late answer is
    // never taken for the answer of the next request; the next exchange
    // connects again.
    // The line is driven with the given settings: they go ahead of the
    // request when they differ from those last sent on this connection.
    int Exchange(WireKind kind, const std::uint8_t* request, std::size_t size, const SerialSettings& settings,
                 std::vector<std::uint8_t>* answer);
    void Disconnect();

    int m_accessDepth = 0;

private:
    CDisplaySocket m_socket;
    CWireReader m_reader;
    std::optional<SerialSettings> m_sentSettings;
};

} // namespace uif
