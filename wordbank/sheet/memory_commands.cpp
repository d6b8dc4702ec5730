/*
 * Turns a run of words into one text request, exchanges it over the open display link and checks
 * the answer. Reads and writes share BuildMemoryRequest, which refuses bad arguments before
 * anything is sent; a read then parses words out of the reply, while a write only has the reply
 * checked. Exchange failures go back to the caller as they are, and LinkErrorText words them for
 * the user.
 */
#include "wordbank/sheet/memory_commands.h"

#include <cstdint>
#include <string>

#include "shell/display_link.h"
#include "shell/text_command.h"
#include "wordbank/resource.h"

namespace {

const char* Letters(BYTE deviceCode, bool write)
{
    if (deviceCode == DEVICE_CODE_WD)
        return write ? "WDW" : "WDR";
    return write ? "WRW" : "WRR";
}

// The request of a run, or false when the run cannot be sent: a formatted
// number cut to its four digits would move other words than asked.
bool BuildMemoryRequest(std::string& request, BYTE deviceCode, DWORD address, WORD count, WORD maxCount,
                        const WORD* words)
{
    if (address > MEMORY_MAX_ADDRESS || count == 0 || count > maxCount)
        return false;
    // A null words pointer selects the read letters; otherwise the request is a write.
    return BuildTextRequest(request, Letters(deviceCode, words != nullptr), static_cast<long>(address), 4, count, 4,
                            words);
}

}  // namespace

bool MemoryRunFits(DWORD address, WORD count)
{
    // The 64-bit sum keeps a huge address from wrapping: 0xFFFFFFFF with count 2 would end at 0 in
    // 32 bits. 9990 with count 10 ends at 9999 and fits, count 11 does not.
    return count > 0 && static_cast<std::uint64_t>(address) + count - 1 <= MEMORY_MAX_ADDRESS;
}

int ReadMemoryWords(BYTE deviceCode, DWORD address, WORD count, WORD* words)
{
    std::string request;
    if (!words || !BuildMemoryRequest(request, deviceCode, address, count, MEMORY_MAX_READ_WORDS, nullptr))
        return LINK_BAD_ANSWER;
    char reply[TEXT_REPLY_SIZE] = {};
    const int code = ExchangeTextRequest(request, reply, sizeof reply);
    if (code != LINK_OK)
        return code;
    return ParseTextWordReply(reply, sizeof reply, count, words);
}

int WriteMemoryWords(BYTE deviceCode, DWORD address, WORD count, const WORD* words)
{
    std::string request;
    // Null must be refused here, because BuildMemoryRequest would take it for a read.
    if (!words || !BuildMemoryRequest(request, deviceCode, address, count, MEMORY_MAX_WRITE_WORDS, words))
        return LINK_BAD_ANSWER;
    char reply[MEMORY_WRITE_REPLY_SIZE] = {};
    const int code = ExchangeTextRequest(request, reply, sizeof reply);
    if (code != LINK_OK)
        return code;
    return TextReplyCheckPasses(reply, sizeof reply, TEXT_REPLY_HEAD) ? LINK_OK : LINK_TEXT_CHECK_FAILED;
}

CString LinkErrorText(int result, int detail)
{
    if (result == LINK_LIBRARY_ERROR)
        return LibraryErrorText(detail);
    CString text;
    text.LoadString(IDS_LINK_FAILED);
    return text;
}

void ShowLinkError(int result, int detail)
{
    LinkHost().ShowMessage(LinkErrorText(result, detail));
}
