#include "shell/link_text.h"

#include <cstring>

bool CodePageToWide(const char* bytes, size_t n, UINT codePage, std::wstring& out)
{
    out.clear();
    const size_t length = strnlen(bytes, n);
    if (length == 0)
        return true;
    const int wide = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length),
                                         nullptr, 0);
    if (wide <= 0)
        return false;
    out.resize(static_cast<size_t>(wide));
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), out.data(),
                            wide) != wide) {
        out.clear();
        return false;
    }
    return true;
}

bool WideToCodePage(const wchar_t* text, UINT codePage, std::string& out)
{
    out.clear();
    const int length = static_cast<int>(wcslen(text));
    if (length == 0)
        return true;
    const int bytes = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    out.resize(static_cast<size_t>(bytes));
    if (WideCharToMultiByte(codePage, 0, text, length, out.data(), bytes, nullptr, nullptr) != bytes) {
        out.clear();
        return false;
    }
    return true;
}
