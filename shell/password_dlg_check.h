// The check of a typed display password: up to 8 characters of 0-9 and A-Z
// that must equal the display's 8-byte value, zero-padded.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

enum class PasswordCheck {
    Match,
    Mismatch,
    CharacterNotAllowed,
    TooLong,
};

constexpr int PASSWORD_LENGTH = 8;

// `entry` is the typed text; letters count in capitals. A character outside
// 0-9 and A-Z is reported before the length.
PasswordCheck CheckPasswordEntry(const CString& entry, const BYTE (&expected)[PASSWORD_LENGTH]);
