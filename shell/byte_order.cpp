/*
 * Reverses the bytes of 16-bit and 32-bit numbers in place, and writes words out high byte first.
 */
#include "shell/byte_order.h"

void SwapBytes16(WORD& value)
{
    value = static_cast<WORD>((value >> 8) | (value << 8));
}

void SwapBytes32(DWORD& value)
{
    value = ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

int WordsToBytes(BYTE* out, const short* words, int n)
{
    if (n <= 0)
        return 0;
    for (int i = 0; i < n; ++i) {
        WORD w = static_cast<WORD>(words[i / 2]);
        // 0x1234 goes out as 0x12, 0x34 on any host.
        out[i] = static_cast<BYTE>((i % 2 == 0) ? (w >> 8) : (w & 0xFF));
    }
    return n;
}
