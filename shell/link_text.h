// Conversions between the programs' wide texts and the code-page texts of
// the communication library and the display.
#pragma once

#include <cstddef>
#include <string>

#include "platform/wintypes.h"

// The thread's ANSI code page.
constexpr UINT LINK_THREAD_CODE_PAGE = 3;

// Converts n bytes (stopping at a NUL) of code page `codePage` to wide
// characters; false (and an empty text) when they do not convert.
bool CodePageToWide(const char* bytes, size_t n, UINT codePage, std::wstring& out);
// Converts a wide text to code page `codePage`; false when it does not
// convert.
bool WideToCodePage(const wchar_t* text, UINT codePage, std::string& out);
