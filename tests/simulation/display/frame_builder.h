// Request frames and text commands as the programs send them, for the
// simulated display's tests.
#pragma once

#include "simulation/display/display_responder.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The length counts command, block and parameters, not the header or the check. RequestFrame(0x12,
// 1) gives 7E 01 00 03 12 00 01 and the XOR of those, 6F.
inline Bytes RequestFrame(std::uint8_t command, std::uint16_t block, const Bytes& params = {})
{
    const std::size_t length = 3 + params.size();
    Bytes frame = {0x7E, 0x01, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), command,
                   static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
    for (const std::uint8_t b : params)
        frame.push_back(b);
    std::uint8_t check = 0;
    for (const std::uint8_t b : frame)
        check ^= b;
    frame.push_back(check);
    return frame;
}

// The check covers the body with its leading question mark, but not the carriage return.
inline std::string TextRequest(const std::string& body)
{
    return body + TextCheck(body) + "\r";
}
