// Number parts of address texts: unsigned 32-bit values in one radix.
#pragma once

#include <string_view>

#include "platform/wintypes.h"

enum class NumberPart { Ok, Malformed, TooLarge };

// Leading white space, then digits of the radix up to the end of the part;
// an empty part reads as 0. A sign is not a digit. A value beyond 32 bits is
// TooLarge, never saturated or wrapped.
NumberPart ReadNumberPart(std::wstring_view part, int radix, DWORD& value);
// ReadNumberPart that also refuses a value above limit; value is written
// only on success.
bool ReadLimitedPart(std::wstring_view part, int radix, DWORD limit, DWORD& value);
bool IsDigitOfRadix(wchar_t c, int radix);
