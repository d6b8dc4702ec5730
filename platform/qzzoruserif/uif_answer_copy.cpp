/*
 * Copies answers into caller buffers of a given size and reports whether everything fitted. Text
 * goes through one bounded copy, except for an answer exactly as long as its buffer.
 */
#include "platform/qzzoruserif/uif_answer_copy.h"

#include <cstring>
#include <string>

namespace uif {

bool CopyFrameAnswer(const std::vector<std::uint8_t>& reply, std::uint8_t* answer, short* answerLength)
{
    const std::size_t capacity = static_cast<std::size_t>(*answerLength);
    const std::size_t copied = reply.size() < capacity ? reply.size() : capacity;
    if (copied > 0)
        std::memcpy(answer, reply.data(), copied);
    *answerLength = static_cast<short>(copied);
    return copied == reply.size();
}

bool CopyTextAnswer(const std::vector<std::uint8_t>& answer, char* reply, int size)
{
    if (!answer.empty() && answer.size() == static_cast<std::size_t>(size)) {
        std::memcpy(reply, answer.data(), answer.size());
        return true;
    }
    // The string supplies the NUL that the raw bytes may lack, which the strlen in CopyBoundedText
    // relies on.
    const std::string text(answer.begin(), answer.end());
    return CopyBoundedText(text.c_str(), reply, size);
}

bool CopyBoundedText(const char* text, char* out, int size)
{
    if (size <= 0)
        return false;
    const std::size_t length = std::strlen(text);
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    // With size 4, "HELLO" becomes "HEL" and a NUL, and the result is false.
    const std::size_t copied = length < room ? length : room;
    std::memcpy(out, text, copied);
    out[copied] = '\0';
    return copied == length;
}

} // namespace uif
