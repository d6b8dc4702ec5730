/*
 * Converts in two calls, one to learn the byte count and one to fill the string; empty input or a
 * failed count gives an empty string.
 */
#include <windows.h>

#include "trendsetup/csv_encoding.h"

std::string EncodeCsvText(const std::wstring& text)
{
    std::string out;
    if (text.empty())
        return out;
    int size = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return out;
    out.resize(size);
    WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}
