// Checking and converting the number texts typed for display values.
// width: 0 = 16-bit value, non-zero = 32-bit value.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

// Check kinds: 0 unsigned decimal, 1 signed decimal, 2 sign and magnitude,
// 3 hexadecimal, 4 octal, 5 BCD, 6 ASCII characters, 7 single bit, 8 binary
// digits (at most 16 after leading zeros). 0 valid, 1 a character not
// allowed (also an empty text), 2 out of range.
int CheckValueText(const wchar_t* text, int width, int type);

// Value types of TextToValue and ValueToText: 0 to 5 as the check kinds, 6
// ASCII characters, 7 unsigned decimal of 16 bits (ValueToText) or unsigned
// decimal (TextToValue).
//
// The value of a text; results are 32-bit on every target, with the
// run-time library's overflow rule (saturation) of the display tools. A
// text that is no number converts as far as it reads.
int TextToValue(const wchar_t* text, int width, int type);

// The text of a value in upper case, written into buffer[size] (cut to fit,
// always terminated when size > 0); returns buffer. BCD digits above 9 are
// the characters after "9" (":" to "?"); ASCII and unknown types give "".
// The longest text is 11 characters.
wchar_t* ValueToText(DWORD value, int width, wchar_t* buffer, int size, int type);

// The text with exactly `decimals` digits after its point (zeros added or
// digits cut; a text without a point gets one), then the point taken out.
CString ShiftDecimalPoint(CString text, unsigned decimals);

// 0 with *out set when the text is a valid number of its kind within
// minValue..maxValue (both inclusive), else -1 with *out unchanged.
// radixKind: 0 decimal, 1 hexadecimal, 2 BCD, 3 octal. signMode (decimal
// and hexadecimal): 1 signed, 2 sign and magnitude (decimal only), else
// unsigned. With decimals d > 0 the text is first brought to d digits after
// its point and the point removed (12.5 with 2 decimals reads as 1250).
int ParseValueInRange(CString text, int radixKind, int width, int signMode, DWORD* out, DWORD minValue,
                      DWORD maxValue, unsigned decimals);

// Parses like wcstoul/wcstol of a 32-bit long: leading blanks, an optional
// sign, digits of the base ("0x" allowed for base 16); an overflow
// saturates. Stops at the first character that is not a digit.
unsigned int ParseUnsigned32(const wchar_t* text, int base);
int ParseSigned32(const wchar_t* text, int base);
