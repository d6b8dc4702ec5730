// Address texts by notation alone, without a device kind: the formatter and
// the grammar that every form of the PLC information object writes and
// reads its addresses with.
#pragma once

#include <string_view>

#include "platform/cstring.h"
#include "platform/wintypes.h"

// The fields of a packed address as its notation writes them; no padding
// and no bit suffix. Notations without a text (48, unknown) give "".
CString FormatNotationAddress(DWORD address, int notation);

// The text padded on the left with "0" up to `digits` (0: no padding), then
// "-%X" of the bit when it is 0 to 15.
CString PadAddressText(CString text, int digits, BYTE bit);

// Parses an address text by the grammar of its notation (address_text_parse.cpp).
// 0 parsed; -1 malformed or a value beyond its field; -100 to -104 an address
// that its bit-counting notation does not allow. address starts at 0 and bit
// at 255 (none). unitNumber: objects of units other than 0 accept a ":"
// inside a station suffix.
int ParseNotationAddress(std::wstring_view text, int notation, int unitNumber, DWORD& address, BYTE& bit);
// The same for a text of bytes, each read as the character of the same
// value (the lines of a PLC information file).
int ParseNotationAddress(std::string_view text, int notation, int unitNumber, DWORD& address, BYTE& bit);
