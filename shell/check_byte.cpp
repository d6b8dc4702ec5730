/*
 * XORs bytes into one check byte: 0x01 and 0x03 give 0x02.
 */
#include "shell/check_byte.h"

BYTE ComputeBcc(const BYTE* data, unsigned n)
{
    BYTE bcc = 0;
    for (unsigned i = 0; i < n; ++i)
        bcc ^= data[i];
    return bcc;
}
