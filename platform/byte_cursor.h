// Reads binary data front to back with the byte order in each method name.
// Failure is sticky: a read past the end fails, returns zeros and makes every
// later read fail too, so a parser reads a whole block and checks Ok() once.
#pragma once

#include <cstddef>

#include <cstdint>

class CByteCursor {
public:
    CByteCursor(const std::uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::uint8_t U8();
    std::uint16_t U16BE();
    std::uint32_t U24BE();
    std::uint32_t U32BE();
    std::uint16_t U16LE();
    std::uint32_t U32LE();
    // Copies n bytes; on failure the destination is zero-filled.
    bool Bytes(std::uint8_t* out, size_t n);
    bool Skip(size_t n);

    bool Ok() const { return !m_failed; }
    // True when every byte was read and no read failed.
    bool AtEnd() const { return !m_failed && m_pos == m_size; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    // Marks the data as malformed for a reason the cursor cannot see.
    void Fail() { m_failed = true; }

private:
    // The next n bytes in p; false (and failed) when fewer remain.
    bool Take(size_t n, const std::uint8_t*& p);

    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};
