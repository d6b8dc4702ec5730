#include "core/halfwidth.h"

// The host has no locale tables: it maps the full-width ASCII block and the
// ideographic space, which is all that device-address texts can contain.
void MakeHalfWidth(CString& text)
{
    for (wchar_t& c : text) {
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = static_cast<wchar_t>(c - 0xFF01 + 0x21);
        else if (c == 0x3000)
            c = L' ';
    }
}
