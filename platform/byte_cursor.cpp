#include "platform/byte_cursor.h"

#include <cstring>

bool CByteCursor::Take(size_t n, const std::uint8_t*& p)
{
    if (m_failed || n > m_size - m_pos) {
        m_failed = true;
        return false;
    }
    p = m_data + m_pos;
    m_pos += n;
    return true;
}

std::uint8_t CByteCursor::U8()
{
    const std::uint8_t* p = nullptr;
    return Take(1, p) ? p[0] : 0;
}

std::uint16_t CByteCursor::U16BE()
{
    const std::uint8_t* p = nullptr;
    return Take(2, p) ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : 0;
}

std::uint32_t CByteCursor::U24BE()
{
    const std::uint8_t* p = nullptr;
    return Take(3, p) ? (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2] : 0;
}

std::uint32_t CByteCursor::U32BE()
{
    const std::uint8_t* p = nullptr;
    return Take(4, p) ? (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3] : 0;
}

std::uint16_t CByteCursor::U16LE()
{
    const std::uint8_t* p = nullptr;
    return Take(2, p) ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
}

std::uint32_t CByteCursor::U32LE()
{
    const std::uint8_t* p = nullptr;
    return Take(4, p) ? std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24) : 0;
}

bool CByteCursor::Bytes(std::uint8_t* out, size_t n)
{
    const std::uint8_t* p = nullptr;
    if (!Take(n, p)) {
        if (n)
            std::memset(out, 0, n);
        return false;
    }
    if (n)
        std::memcpy(out, p, n);
    return true;
}

bool CByteCursor::Skip(size_t n)
{
    const std::uint8_t* p = nullptr;
    return Take(n, p);
}
