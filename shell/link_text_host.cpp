// The host has no code-page tables: ASCII converts, anything else does not.
#include "shell/link_text.h"

bool CodePageToWide(const char* bytes, size_t n, UINT, std::wstring& out)
{
    out.clear();
    for (size_t i = 0; i < n && bytes[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            out.clear();
            return false;
        }
        out += static_cast<wchar_t>(c);
    }
    return true;
}

bool WideToCodePage(const wchar_t* text, UINT, std::string& out)
{
    out.clear();
    for (; *text; ++text) {
        if (static_cast<unsigned>(*text) >= 0x80) {
            out.clear();
            return false;
        }
        out += static_cast<char>(*text);
    }
    return true;
}
