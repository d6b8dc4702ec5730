// Arbitrary text replies, held in a buffer of exactly their size, for the
// reply check and word parser.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/text_command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int count = (data[0] << 8 | data[1]) % (TEXT_MAX_READ_WORDS + 2);
    std::vector<char> reply(data + 2, data + size);
    std::vector<WORD> words(static_cast<size_t>(count) + 1);
    ParseTextWordReply(reply.data(), reply.size(), count, words.data());
    return 0;
}
