/*
 * Reads numbers of either byte order and raw bytes through Take, which checks the bounds; once a
 * read runs past the end, m_failed makes later ones give zero or false too.
 */
#include "plcinfo/byte_cursor.h"

#include <cstring>

const BYTE* ByteCursor::Take(size_t n)
{
    // Comparing with the bytes left avoids m_pos + n, which could wrap. With size 10 and position
    // 8, a read of 3 fails and the position stays 8.
    if (m_failed || n > m_size - m_pos) {
        m_failed = true;
        return nullptr;
    }
    const BYTE* p = m_data + m_pos;
    m_pos += n;
    return p;
}

BYTE ByteCursor::U8()
{
    const BYTE* p = Take(1);
    return p ? p[0] : 0;
}

WORD ByteCursor::U16BE()
{
    const BYTE* p = Take(2);
    return p ? static_cast<WORD>((p[0] << 8) | p[1]) : 0;
}

DWORD ByteCursor::U24BE()
{
    const BYTE* p = Take(3);
    return p ? (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2] : 0;
}

DWORD ByteCursor::U32BE()
{
    const BYTE* p = Take(4);
    return p ? (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3] : 0;
}

WORD ByteCursor::U16LE()
{
    const BYTE* p = Take(2);
    return p ? static_cast<WORD>(p[0] | (p[1] << 8)) : 0;
}

bool ByteCursor::Bytes(BYTE* out, size_t n)
{
    const BYTE* p = Take(n);
    if (!p) {
        if (n)
            std::memset(out, 0, n);
        return false;
    }
    if (n)
        std::memcpy(out, p, n);
    return true;
}

bool ByteCursor::Skip(size_t n)
{
    return Take(n) != nullptr;
}
