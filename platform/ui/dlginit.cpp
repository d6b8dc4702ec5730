/*
 * Turns a block of dialog-init bytes into a list of items without touching a window, so it also
 * runs on the host. Numbers are put together byte by byte, which needs no alignment.
 */
#include "platform/ui/dlginit.h"

namespace {

constexpr WORD LIST_BOX_ADD_STRING16 = 0x0401;
constexpr WORD COMBO_BOX_ADD_STRING16 = 0x0403;
constexpr size_t RECORD_HEADER = 8;

WORD Word(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD DoubleWord(const BYTE* p)
{
    // Widened before shifting, as a top byte of 0x80 or more would overflow an int.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

std::vector<DialogInitItem> ParseDialogInit(const BYTE* data, size_t size)
{
    std::vector<DialogInitItem> items;
    size_t offset = 0;
    while (data && size - offset >= 2) {
        WORD controlId = Word(data + offset);
        // The terminator is only two bytes long, so the id is tested before a full header is
        // required.
        if (controlId == 0 || size - offset < RECORD_HEADER)
            break;
        WORD message = Word(data + offset + 2);
        DWORD count = DoubleWord(data + offset + 4);
        offset += RECORD_HEADER;
        // Compared with what is left, because offset + count could wrap.
        if (count > size - offset)
            break;
        if (message == COMBO_BOX_ADD_STRING16 || message == LIST_BOX_ADD_STRING16) {
            std::string text;
            for (size_t i = 0; i < count && data[offset + i] != 0; ++i)
                text.push_back(static_cast<char>(data[offset + i]));
            items.push_back(DialogInitItem{controlId, message == COMBO_BOX_ADD_STRING16, std::move(text)});
        }
        offset += count;
    }
    return items;
}
