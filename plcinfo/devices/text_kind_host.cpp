#include "plcinfo/devices/text_kind.h"

// The host has no statistical text test: it refuses what is never text (an
// empty text, characters that are not characters) and text whose bytes are
// plainly swapped (every character has an empty low byte), and takes the
// rest as Unicode text.
bool IsUnicodeText(const CString& text)
{
    if (text.empty())
        return false;
    bool swapped = true;
    for (wchar_t c : text) {
        if (c == 0 || c == 0xFFFE || c == 0xFFFF)
            return false;
        if ((c & 0xFF) != 0 || (c & 0xFF00) == 0)
            swapped = false;
    }
    return !swapped;
}
