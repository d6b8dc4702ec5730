// Name parts of the display's system file: a length byte L, then (from
// version 0x101 on, when L > 0) a charset byte, then L - 1 bytes of text.
// A text longer than its field's limit is consumed whole and cut to the
// limit, so the fields after it stay aligned.
#pragma once

#include <string>

#include "platform/byte_cursor.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"

constexpr WORD FIRST_VERSION_WITH_CHARSET = 0x101;
constexpr int MAX_NAME_CHARS = 64;

struct NamePartLimits {
    size_t maxBytes;    // text bytes converted; the rest is skipped
    size_t maxChars;    // characters kept after conversion
};

// Reads a name part whose text is in the code page of its charset byte (or
// of `charset` as it stands when the version carries none). `charset` is
// left alone when L is 0. False on a short read.
bool ReadAnsiNamePart(CByteCursor& file, WORD version, NamePartLimits limits, BYTE& charset, CString& name);
// Code-page text of a name: decoded up to a NUL; encoded into at most
// maxBytes bytes without splitting a double-byte character.
CString DecodeNameText(int codePage, const BYTE* bytes, size_t count);
std::string EncodeNameText(int codePage, const CString& text, size_t maxBytes);
// The system's ANSI code page, in which the targets' names are stored.
int SystemAnsiCodePage();

// The extended header's form: UTF-16 text, low byte first. An odd byte
// count leaves its last byte unread as text (it is consumed).
bool ReadUtf16NamePart(CByteCursor& file, WORD version, BYTE& charset, CString& name);
