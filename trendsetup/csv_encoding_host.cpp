#include <iconv.h>

#include "trendsetup/csv_encoding.h"

// The host has no code-page tables of its own; the C library's converter
// knows code page 932 under this name.
std::string EncodeCsvText(const std::wstring& text)
{
    std::string out;
    if (text.empty())
        return out;
    iconv_t cd = iconv_open("CP932", "WCHAR_T");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.resize(text.size() * 2 + 4);
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
    size_t inLeft = text.size() * sizeof(wchar_t);
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
            // A character without a form in the code page becomes '?', as
            // the Windows conversion does.
            if (outLeft == 0)
                break;
            *dst++ = '?';
            --outLeft;
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}
