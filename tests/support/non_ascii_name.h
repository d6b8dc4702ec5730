// A file-name part outside ASCII (Latin and Japanese letters) in the two
// forms tests need: UTF-8 for std::filesystem, which on the host cannot turn
// wide text into a name in the C locale, and wide for the program's paths.
#pragma once

#include <filesystem>
#include <string>

inline const char8_t NON_ASCII_NAME_UTF8[] = u8"Pr\u00fcfung_\u30c7\u30fc\u30bf";
inline const wchar_t NON_ASCII_NAME_WIDE[] = L"Pr\u00fcfung_\u30c7\u30fc\u30bf";

// The wide form of folder / NON_ASCII_NAME / name; folder and name are ASCII.
inline std::wstring WideNonAsciiPath(const std::filesystem::path& folder, const wchar_t* name)
{
    const std::wstring separator(1, std::filesystem::path::preferred_separator);
    return folder.wstring() + separator + NON_ASCII_NAME_WIDE + separator + name;
}
