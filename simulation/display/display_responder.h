// The display's side of the protocol: answers binary frames and text
// commands from a display image, checking each request as the display
// would. Faults are not applied here (see sim_faults.h).
#pragma once

#include "simulation/display/display_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Statuses the simulated display answers on its own.
constexpr std::uint8_t STATUS_BAD_CHECK = 2;        // request check byte wrong
constexpr std::uint8_t STATUS_REFUSED = 23;        // parameters or block not acceptable
constexpr std::uint8_t STATUS_UNKNOWN_COMMAND = 32; // command not in the model's set

// Error codes of a refused text command ("!01E" + two digits + check).
constexpr int TEXT_ERROR_CHECK = 1;
constexpr int TEXT_ERROR_FORMAT = 2;
constexpr int TEXT_ERROR_RANGE = 3;

// The largest text reply the programs' 2048-byte buffers take.
constexpr std::size_t MAX_TEXT_REPLY = 2048;

class CDisplayResponder {
public:
    explicit CDisplayResponder(DisplayImage image) : m_image(std::move(image)) {}

    // The answer frame, or nothing when the request is too malformed to be
    // answered at all (wrong head, length field that disagrees with the
    // size).
    std::optional<std::vector<std::uint8_t>> AnswerFrame(const std::uint8_t* request, std::size_t size);
    std::string AnswerText(const std::string& request);

    const DisplayImage& Image() const { return m_image; }
    // Requests seen per frame command code.
    unsigned CommandCount(std::uint8_t command) const { return m_commandCounts[command]; }
    unsigned TextCount() const { return m_textCount; }

private:
    std::vector<std::uint8_t> AnswerUpload(std::uint8_t command, std::uint16_t block, const std::uint8_t* params, std::size_t size);
    std::vector<std::uint8_t> AnswerPasswordWrite(const std::uint8_t* request, std::size_t size);
    std::vector<std::uint8_t> AnswerFileCommand(std::uint8_t command, const std::uint8_t* params, std::size_t size);
    std::vector<std::uint8_t> AnswerEntry(const std::uint8_t* params, std::size_t size);
    std::string AnswerWordRead(const std::string& request);
    std::string AnswerAreaRead(const std::string& request);
    std::string AnswerAreaWrite(const std::string& request);

    DisplayImage m_image;
    unsigned m_commandCounts[256] = {};
    unsigned m_textCount = 0;
};

// Answer frame: head 7E 01, length, echo, status, block number, data, check.
std::vector<std::uint8_t> BuildAnswerFrame(std::uint8_t command, std::uint8_t status, std::uint16_t block,
                                           const std::vector<std::uint8_t>& data);
// The block number of a request frame of at least 7 bytes.
std::uint16_t RequestBlock(const std::uint8_t* request);
// XOR of the bytes: the check byte of a frame over all bytes before it.
std::uint8_t FrameCheck(const std::uint8_t* data, std::size_t size);
// Two upper-case hex digits of the XOR of the characters.
std::string TextCheck(const std::string& characters);
// The display's refusal of a text command: "!01E", the code in two
// digits, the check characters.
std::string TextRefusal(int code);
