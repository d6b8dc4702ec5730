// Multi-byte numbers exchanged with the display are big-endian.
#pragma once

#include "platform/wintypes.h"

void SwapBytes16(WORD& value);
void SwapBytes32(DWORD& value);
// Writes n bytes, each word high byte first; an odd n ends with the high
// byte of the last word. Returns n, or 0 when n <= 0.
int WordsToBytes(BYTE* out, const short* words, int n);
