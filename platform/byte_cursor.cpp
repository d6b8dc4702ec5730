#include "platform/byte_cursor.h"

#include <cstring>

bool ByteCursor::Take(size_t n, const BYTE*& p)
{
    if (m_failed || n > m_size - m_pos) {
        m_failed = true;
        return false;
    }
    p = m_data + m_pos;
    m_pos += n;
    return true;
}

BYTE ByteCursor::U8()
{
    const BYTE* p = nullptr;
    return Take(1, p) ? p[0] : 0;
}

WORD ByteCursor::U16BE()
{
    const BYTE* p = nullptr;
    return Take(2, p) ? static_cast<WORD>((p[0] << 8) | p[1]) : 0;
}

DWORD ByteCursor::U24BE()
{
    const BYTE* p = nullptr;
    return Take(3, p) ? (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2] : 0;
}

DWORD ByteCursor::U32BE()
{
    const BYTE* p = nullptr;
    return Take(4, p) ? (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3] : 0;
}

WORD ByteCursor::U16LE()
{
    const BYTE* p = nullptr;
    return Take(2, p) ? static_cast<WORD>(p[0] | (p[1] << 8)) : 0;
}

bool ByteCursor::Bytes(BYTE* out, size_t n)
{
    const BYTE* p = nullptr;
    if (!Take(n, p)) {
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
    const BYTE* p = nullptr;
    return Take(n, p);
}
