#include "shell/text_command.h"

#include <cstdio>
#include <cstring>

#include "shell/check_byte.h"
#include "shell/comm_error.h"
#include "shell/link_binding.h"

namespace {

bool FitsDigits(long value, int digits)
{
    if (value < 0 || digits < 1 || digits > 9)
        return false;
    long limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    return value < limit;
}

void AppendDecimal(std::string& text, long value, int digits)
{
    // Room for any long, so that an optimised build sees no truncation.
    char field[24];
    std::snprintf(field, sizeof field, "%0*ld", digits, value);
    text += field;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

char CheckDigit(int nibble)
{
    return "0123456789ABCDEF"[nibble & 0x0F];
}

BYTE TextCheck(const char* text, size_t n)
{
    return ComputeBcc(reinterpret_cast<const BYTE*>(text), static_cast<unsigned>(n));
}

} // namespace

void AppendTextCheck(std::string& text, size_t n)
{
    const BYTE x = TextCheck(text.data(), n);
    text += CheckDigit(x >> 4);
    text += CheckDigit(x);
}

bool BuildTextRequest(std::string& request, const char* letters, long address, int addressDigits,
                      long count, int countDigits, const WORD* words)
{
    request.clear();
    if (!FitsDigits(address, addressDigits) || !FitsDigits(count, countDigits))
        return false;
    request = "?01";
    request += letters;
    AppendDecimal(request, address, addressDigits);
    AppendDecimal(request, count, countDigits);
    if (words) {
        for (long j = 0; j < count; ++j) {
            char word[8];
            std::snprintf(word, sizeof word, "%04X", static_cast<unsigned>(words[j]));
            request += word;
        }
    }
    AppendTextCheck(request, request.size());
    request += '\r';
    return true;
}

bool TextReplyCheckPasses(const char* reply, size_t replySize, size_t dataLength)
{
    if (replySize < 2 || dataLength > replySize - 2)
        return false;
    const BYTE x = TextCheck(reply, dataLength);
    return reply[dataLength] == CheckDigit(x >> 4) && reply[dataLength + 1] == CheckDigit(x);
}

int ExchangeTextRequest(const std::string& request, char* reply, size_t replySize)
{
    const int code =
        LinkLibrary().ExchangeText(&LinkContext(), -1, request.c_str(), reply, static_cast<int>(replySize));
    if (code != 0)
        return code;
    // The first character differs by direction; the station and the command
    // letters that follow it come back unchanged on an accepted request.
    const size_t echoed = TEXT_REPLY_HEAD - 1;
    if (request.size() < TEXT_REPLY_HEAD || replySize < TEXT_REPLY_HEAD
        || request.compare(1, echoed, reply + 1, echoed) != 0)
        return LINK_TEXT_CHECK_FAILED;
    return LINK_OK;
}

int ParseTextWordReply(const char* reply, size_t replySize, int count, WORD* words)
{
    if (count < 0)
        return LINK_TEXT_CHECK_FAILED;
    const size_t dataLength = TEXT_REPLY_HEAD + 4 * static_cast<size_t>(count);
    if (!TextReplyCheckPasses(reply, replySize, dataLength))
        return LINK_TEXT_CHECK_FAILED;
    // The check covers the digits, so a word that is not hex is a corrupt
    // reply as much as a wrong check text is; nothing is stored then.
    for (size_t i = TEXT_REPLY_HEAD; i < dataLength; ++i) {
        if (HexDigitValue(reply[i]) < 0)
            return LINK_TEXT_CHECK_FAILED;
    }
    for (int j = 0; j < count; ++j) {
        const char* digits = reply + TEXT_REPLY_HEAD + 4 * j;
        unsigned value = 0;
        for (int k = 0; k < 4; ++k)
            value = value << 4 | static_cast<unsigned>(HexDigitValue(digits[k]));
        words[j] = static_cast<WORD>(value);
    }
    return LINK_OK;
}

int ReadWordsByTextCommand(BYTE, int address, WORD count, short* words)
{
    std::string request;
    if (count > TEXT_MAX_READ_WORDS || !BuildTextRequest(request, "WMR", address, 5, count, 4, nullptr))
        return LINK_BAD_ANSWER;
    char reply[TEXT_REPLY_SIZE] = {};
    const int code = ExchangeTextRequest(request, reply, sizeof reply);
    if (code != LINK_OK)
        return code;
    WORD values[TEXT_MAX_READ_WORDS];
    const int result = ParseTextWordReply(reply, sizeof reply, count, values);
    if (result != LINK_OK)
        return result;
    for (int j = 0; j < count; ++j)
        words[j] = static_cast<short>(values[j]);
    return LINK_OK;
}
