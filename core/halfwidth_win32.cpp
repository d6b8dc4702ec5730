#include "core/halfwidth.h"

#include <vector>

void MakeHalfWidth(CString& text)
{
    LCID locale = GetSystemDefaultLCID();
    // The mapped text can be longer than the source (a voiced kana splits in
    // two), so the size is asked first.
    int needed = LCMapStringW(locale, LCMAP_HALFWIDTH, text.c_str(), -1, nullptr, 0);
    if (needed <= 0)
        return;
    std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1, L'\0');
    int written = LCMapStringW(locale, LCMAP_HALFWIDTH, text.c_str(), -1, buffer.data(), needed);
    if (written <= 0)
        return;
    text = CString(buffer.data());
}
