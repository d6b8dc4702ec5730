// Numbers in the simulated display's texts: image statements, fault specs
// and control texts.
#pragma once

#include <string>

// Decimal, or hexadecimal after "0x"; false when malformed or above limit.
bool ParseNumberText(const std::string& text, unsigned long long limit, unsigned long long* value);
// Value of one hex digit of either case, -1 for another character.
int HexDigitValue(char c);
