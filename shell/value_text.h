// Checking and converting the number texts typed for display values.
// width: 0 = 16-bit value, 1 = 32-bit value. type: 0 unsigned decimal,
// 1 signed decimal, 2 sign and magnitude, 3 hexadecimal, 4 octal, 5 BCD,
// 6 ASCII characters, 7 single bit.
#pragma once

// 0 valid, 1 a character not allowed (also an empty text), 2 out of range.
int CheckValueText(const wchar_t* text, int width, int type);
// The value of a text; results are 32-bit on every target, with the
// run-time library's overflow rule (saturation) of the display tools.
int TextToValue(const wchar_t* text, int width, int type);

// Parses like wcstoul/wcstol of a 32-bit long: leading blanks, an optional
// sign, digits of the base ("0x" allowed for base 16); an overflow
// saturates. Stops at the first character that is not a digit.
unsigned int ParseUnsigned32(const wchar_t* text, int base);
int ParseSigned32(const wchar_t* text, int base);
