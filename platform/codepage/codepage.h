// Conversion between code-page bytes and wide text, in place of the
// system's multibyte conversion calls. Code pages are given by their
// Windows numbers (1252, 932, 936, 950, 949, 874, 1254, 850, 1251, 1258).
#pragma once

#include <cstddef>
#include <string>

#include "platform/wintypes.h"

// The calling thread's ANSI code page. The host has no such setting and
// takes 1252.
constexpr UINT THREAD_ANSI_CODE_PAGE = 3;

// Decodes `count` bytes, stopping early at a NUL, into precomposed wide
// text. Bytes that do not form a character of the code page become U+FFFD
// on the host; on Windows the code page's own default character stands in.
// An unknown code page gives an empty text.
std::wstring DecodeCodePage(UINT codePage, const char* bytes, size_t count);
std::wstring DecodeCodePage(UINT codePage, const std::string& bytes);

// Encodes wide text; characters the code page lacks become "?".
// An unknown code page gives an empty text.
std::string EncodeCodePage(UINT codePage, const std::wstring& text);
