// Reads big-endian numbers from a byte range. A read past the end fails
// this and every later read and yields 0; the caller checks Ok() once.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t U8()
    {
        if (!Take(1))
            return 0;
        return m_data[m_offset - 1];
    }
    std::uint16_t U16BE()
    {
        if (!Take(2))
            return 0;
        return static_cast<std::uint16_t>((m_data[m_offset - 2] << 8) | m_data[m_offset - 1]);
    }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_offset == m_size; }
    std::size_t Left() const { return m_ok ? m_size - m_offset : 0; }

private:
    bool Take(std::size_t n)
    {
        if (!m_ok || m_size - m_offset < n) {
            m_ok = false;
            return false;
        }
        m_offset += n;
        return true;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    bool m_ok = true;
};
