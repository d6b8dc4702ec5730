// The sampling buffer header and records as the display's word memory
// holds them: the input gives the setting (data type, channel count, buffer
// address) and the words; every text read is answered from those words with
// a valid reply, or, when the flag says so, with the raw rest of the input.
// Input: data type, channel count, buffer address / 2 (2 bytes), flags
// (0x80 raw replies, 4 long runs, 2 the words start at the magic, 1
// swapped text bytes), setting number, then the words.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "shell/display_link.h"
#include "tests/shell/link_fakes.h"
#include "trendsetup/read_command.h"

namespace {

// Answers "?01WMR" requests from a word memory.
class CWordMemoryLibrary : public CFakeCommLibrary {
public:
    std::map<long, WORD> words;
    std::string rawReply;
    bool raw = false;

    int ExchangeText(CommContext*, int, const char* request, char* reply, int size) override
    {
        long address = 0;
        int count = 0;
        if (std::sscanf(request, "?01WMR%5ld%4d", &address, &count) != 2 || size <= 0)
            return -10040;
        std::string text = raw ? rawReply : "!01WMR";
        if (!raw) {
            for (int j = 0; j < count; ++j) {
                char word[8];
                const auto it = words.find(address + j);
                std::snprintf(word, sizeof word, "%04X", it == words.end() ? 0u : static_cast<unsigned>(it->second));
                text += word;
            }
            text = WithCheck(text);
        }
        const size_t n = std::min(text.size(), static_cast<size_t>(size));
        std::memcpy(reply, text.data(), n);
        if (n < static_cast<size_t>(size))
            reply[n] = '\0';
        return 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    SamplingSettingInfo setting;
    setting.dataType = data[0] & 3;
    setting.channelCount = data[1];
    setting.bufferAddress = (data[2] << 8 | data[3]) * 2;
    const BYTE flags = data[4];
    const BYTE settingNumber = data[5] % 6;

    CWordMemoryLibrary library;
    library.raw = (flags & 0x80) != 0;
    library.rawReply.assign(reinterpret_cast<const char*>(data + 6), size - 6);
    // The header as the display writes it, so that most inputs get past it.
    const char* magic = (flags & 1) ? "rtnesdte" : "trendset";
    for (int i = 0; i < 4; ++i)
        library.words[setting.bufferAddress + i] = static_cast<WORD>(magic[2 * i] << 8 | magic[2 * i + 1]);
    long address = setting.bufferAddress + ((flags & 2) ? 0 : 4);
    for (size_t i = 6; i + 1 < size; i += 2)
        library.words[address++] = static_cast<WORD>(data[i] << 8 | data[i + 1]);
    // Most inputs ask for at most 255 records, a few reads each; flag 4
    // lets the record count reach 65,535 (hundreds of reads) for the few
    // long inputs that should stay.
    if (!(flags & 4)) {
        const auto count = library.words.find(setting.bufferAddress + 6);
        if (count != library.words.end())
            count->second &= 0xFF;
    }

    CFakeLinkHost host;
    BindDisplayLink(&library, &host);
    CSamplingData samples(setting.dataType, setting.channelCount);
    // Model 0x01 reads the magic with its text bytes swapped.
    const BYTE model = (flags & 1) ? 0x01 : 0x10;
    ReadSamplingBuffer(model, settingNumber, setting, samples);
    BindDisplayLink(nullptr, nullptr);
    return 0;
}
