// Writes binary data front to back with the byte order in each method
// name, the counterpart of CByteCursor. Failure is sticky: a write past the
// end writes nothing and makes every later write fail too, so a builder
// writes a whole block and checks Ok() once.
#pragma once

#include <cstddef>
#include <cstring>

#include <cstdint>

class CByteWriter {
public:
    CByteWriter(std::uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    void U8(std::uint8_t v)
    {
        if (std::uint8_t* p = Take(1))
            p[0] = v;
    }
    void U16LE(std::uint16_t v) { Little(v, 2); }
    void U32LE(std::uint32_t v) { Little(v, 4); }
    void U16BE(std::uint16_t v) { Big(v, 2); }
    void U32BE(std::uint32_t v) { Big(v, 4); }
    void Bytes(const std::uint8_t* in, size_t n)
    {
        if (std::uint8_t* p = Take(n); p != nullptr && n != 0)
            std::memcpy(p, in, n);
    }

    bool Ok() const { return !m_failed; }
    size_t Position() const { return m_pos; }

private:
    void Little(std::uint32_t v, size_t n)
    {
        if (std::uint8_t* p = Take(n))
            for (size_t i = 0; i < n; ++i)
                p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Big(std::uint32_t v, size_t n)
    {
        if (std::uint8_t* p = Take(n))
            for (size_t i = 0; i < n; ++i)
                p[i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
    }
    // The next n bytes, or nullptr (and failed) when fewer remain.
    std::uint8_t* Take(size_t n)
    {
        if (m_failed || n > m_size - m_pos) {
            m_failed = true;
            return nullptr;
        }
        std::uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    std::uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};
