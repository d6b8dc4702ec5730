// Wide test texts in failure messages and trace lines: ASCII kept, any other
// character shown as '?'.
#pragma once

#include <string>

inline std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}
