#include "plcinfo/devices/text_kind.h"

#include <windows.h>

bool IsUnicodeText(const CString& text)
{
    // Every test of the system runs; it needs the byte count.
    return ::IsTextUnicode(text.c_str(), static_cast<int>(text.size() * sizeof(wchar_t)), nullptr) != FALSE;
}
