/*
 * Turns each request into the answer the display sends, and control texts into settings that shape
 * later answers. In Handle the responder supplies the answer, the fault list may spoil it, and the
 * bytes left over decide the line count and the time on the paced line. Control changes the
 * faults, pacing and serial requirement, which last from one request to the next, and reads back
 * counters and memory words. Handle does not look at the serial requirement, so its caller has to
 * ask HearsLine first.
 */
#include "simulation/display/simulated_display.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// "words wd|wr ADDRESS COUNT": the area's words, unset words read 0.
std::string InternalWords(const DisplayImage& image, const std::string& area, const std::string& address,
                          std::istringstream& rest)
{
    // Control has already taken the area and the address from the stream, so rest starts at the
    // count, and a further word makes the request bad.
    std::string countText, extra;
    rest >> countText >> extra;
    char* end = nullptr;
    const unsigned long first = std::strtoul(address.c_str(), &end, 10);
    const bool addressOk = !address.empty() && *end == '\0';
    const unsigned long count = std::strtoul(countText.c_str(), &end, 10);
    const bool countOk = !countText.empty() && *end == '\0';
    // The count is compared with the room left after first, because first + count could wrap round
    // for a huge count. In an area of 1000 words, first 998 would allow a count of 2 and refuse 3.
    // Testing first beforehand keeps the subtraction from going below zero.
    if ((area != "wd" && area != "wr") || !addressOk || !countOk || !extra.empty() || count == 0 ||
        first >= INTERNAL_AREA_SIZE || count > INTERNAL_AREA_SIZE - first)
        return "error bad words request";
    const auto& words = area == "wd" ? image.areaWD : image.areaWR;
    std::string reply = "ok";
    for (unsigned long at = first; at < first + count; ++at) {
        const auto found = words.find(static_cast<unsigned>(at));
        char text[8];
        std::snprintf(text, sizeof text, " %04X", found == words.end() ? 0u : unsigned{found->second});
        reply += text;
    }
    return reply;
}

}  // namespace

OutgoingAnswer CSimulatedDisplay::Handle(const WireMessage& request)
{
    OutgoingAnswer answer;
    const std::vector<std::uint8_t>& bytes = request.payload;
    if (request.kind == WireKind::Frame) {
        const auto frame = m_responder.AnswerFrame(bytes.data(), bytes.size());
        if (!frame) {
            answer.send = false;
            return answer;
        }
        answer.bytes = *frame;
        m_faults.ApplyToFrame(bytes.data(), bytes.size(), &answer);
    } else {
        // The responder is passed as a callable, not called here, since a refused command must
        // leave its state alone.
        m_faults.AnswerText([&] { return m_responder.AnswerText(std::string(bytes.begin(), bytes.end())); },
                            &answer);
    }
    // When a fault holds the answer back, the request's bytes still count but the answer's do not.
    const std::size_t lineBytes = bytes.size() + (answer.send ? answer.bytes.size() : 0);
    m_lineBytes += lineBytes;
    if (answer.send && m_baud > 0) {
        // Both directions cross the serial line one after the other.
        const unsigned long long bits = static_cast<unsigned long long>(lineBytes) * m_bitsPerByte;
        // Multiplying before dividing keeps the fraction of a bit time: 20 bytes at 10 bits are
        // 200 bits, which at 9600 baud take 20833333 ns, about 20.8 ms.
        answer.lineTime = std::chrono::nanoseconds(bits * 1000000000ull / m_baud);
    }
    return answer;
}

// A baud of 0 switches pacing off, as Handle then leaves lineTime at zero. Values are stored
// unchecked; Control tests the range of its own before calling.
void CSimulatedDisplay::SetPacing(unsigned baud, unsigned bitsPerByte)
{
    m_baud = baud;
    m_bitsPerByte = bitsPerByte;
}

std::string CSimulatedDisplay::Control(const std::string& text, bool* quit)
{
    std::istringstream words(text);
    std::string verb, argument, extra;
    // Words that are missing stay empty, and extra can only be filled once argument is, so an
    // empty argument also proves that nothing follows the verb.
    words >> verb >> argument >> extra;
    if (verb == "fault") {
        const auto fault = ParseFault(argument);
        if (!fault || !extra.empty())
            return "error bad fault";
        m_faults.Add(*fault);
        return "ok";
    }
    if (verb == "clear" && argument.empty()) {
        m_faults.Clear();
        return "ok";
    }
    if (verb == "pace") {
        if (argument == "off" && extra.empty()) {
            SetPacing(0, 10);
            return "ok";
        }
        const unsigned long baud = std::strtoul(argument.c_str(), nullptr, 10);
        const unsigned long bits = extra.empty() ? 10 : std::strtoul(extra.c_str(), nullptr, 10);
        // A word that does not start as a number reads as 0 and is refused here together with
        // values out of range.
        if (baud == 0 || baud > 10000000 || bits == 0 || bits > 16)
            return "error bad pacing";
        SetPacing(static_cast<unsigned>(baud), static_cast<unsigned>(bits));
        return "ok";
    }
    if (verb == "count") {
        if (argument == "text")
            return "ok " + std::to_string(m_responder.TextCount());
        if (argument == "bytes")
            return "ok " + std::to_string(m_lineBytes);
        char* end = nullptr;
        // Base 0 accepts the C notations, so 16, 0x10 and 020 all name the same command code.
        const unsigned long code = std::strtoul(argument.c_str(), &end, 0);
        if (argument.empty() || *end != '\0' || code > 255)
            return "error bad command code";
        return "ok " + std::to_string(m_responder.CommandCount(static_cast<std::uint8_t>(code)));
    }
    if (verb == "serial" && extra.empty()) {
        if (argument == "any") {
            m_serial.reset();
            return "ok";
        }
        // The text is parsed before m_serial is touched, so a bad one leaves the earlier
        // requirement in force.
        const auto serial = ParseSerialSettings(argument);
        if (!serial)
            return "error bad serial settings";
        m_serial = serial;
        return "ok";
    }
    if (verb == "words")
        return InternalWords(m_responder.Image(), argument, extra, words);
    if (verb == "ping" && argument.empty())
        return "ok";
    if (verb == "quit" && argument.empty()) {
        *quit = true;
        return "ok";
    }
    return "error unknown control";
}

std::optional<SerialSettings> ParseSerialSettings(const std::string& text)
{
    unsigned long values[3];
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        // strtoul would skip blanks and take a sign, so each number must begin with a digit.
        if (*p < '0' || *p > '9')
            return std::nullopt;
        values[i] = std::strtoul(p, &end, 10);
        // The first two numbers must end at a comma and the third at the end of the text. For
        // "3,8,0" p steps past each comma and stops at the terminator; "3,8" and "3,8,0,1" both
        // fail here. Limiting the value to 0xFFFF makes the later narrowing lossless.
        if (values[i] > 0xFFFF || *end != (i < 2 ? ',' : '\0'))
            return std::nullopt;
        p = end + (i < 2 ? 1 : 0);
    }
    SerialSettings settings;
    settings.baudCode = static_cast<std::uint16_t>(values[0]);
    settings.dataBits = static_cast<std::uint16_t>(values[1]);
    settings.parity = static_cast<std::uint16_t>(values[2]);
    return settings;
}
