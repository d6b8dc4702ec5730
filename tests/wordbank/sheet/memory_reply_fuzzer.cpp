// Arbitrary replies to the editor's memory commands, through a library
// that hands back the input as the reply of a read or of a write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/display_link.h"
#include "tests/shell/link_fakes.h"
#include "wordbank/sheet/memory_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const BYTE flags = data[0];
    const WORD count = static_cast<WORD>((data[1] << 8 | data[2]) % (MEMORY_MAX_READ_WORDS + 2));
    CFakeCommLibrary library;
    CFakeLinkHost host;
    library.textReply.assign(reinterpret_cast<const char*>(data + 3), size - 3);
    // Half of the replies carry a right check, so the words behind it are
    // read too.
    if (flags & 0x80)
        library.textReply = WithCheck(library.textReply);
    BindDisplayLink(&library, &host);
    static WORD words[MEMORY_MAX_READ_WORDS + 2];
    const BYTE deviceCode = (flags & 1) ? DEVICE_CODE_WD : 0xA7;
    const DWORD address = (flags & 2) ? 9999 : 100;
    if (flags & 4)
        WriteMemoryWords(deviceCode, address, count, words);
    else
        ReadMemoryWords(deviceCode, address, count, words);
    BindDisplayLink(nullptr, nullptr);
    return 0;
}
