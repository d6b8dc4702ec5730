// Code-page texts of the display's system file, both ways.
#pragma once

#include <cstddef>
#include <string>

#include "platform/cstring.h"
#include "platform/wintypes.h"

// Converts code-page bytes to precomposed wide text; stops at a zero byte.
// Bytes the code page cannot map become U+FFFD (host) or the system default.
CString DecodeAnsiText(int codePage, const BYTE* bytes, size_t count);
// Converts wide text to at most maxBytes bytes of the code page, never
// splitting a double-byte character. Characters without a mapping become
// "?".
std::string EncodeAnsiText(int codePage, const CString& text, size_t maxBytes);

// The system's ANSI code page: the targets' names are stored in it.
int SystemAnsiCodePage();
