// Reads binary data front to back with the byte order in each method name.
// Failure is sticky: a read past the end fails, returns zeros and makes every
// later read fail too, so a parser reads a whole block and checks Ok() once.
// The reads are defined here so that a parser's loop takes them without a
// call; a loop over fixed-size records takes each record with Block() and
// decodes it with the plain Load functions, one check a record.
#pragma once

#include <cstddef>
#include <cstdint>

inline std::uint16_t LoadU16BE(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t LoadU24BE(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

inline std::uint32_t LoadU32BE(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | LoadU24BE(p + 1);
}

inline std::uint16_t LoadU16LE(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadU32LE(const std::uint8_t* p)
{
    return std::uint32_t(LoadU16LE(p)) | (std::uint32_t(LoadU16LE(p + 2)) << 16);
}

class CByteCursor {
public:
    CByteCursor(const std::uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::uint8_t U8() { return Read<1>(std::uint8_t(0), [](const std::uint8_t* p) { return p[0]; }); }
    std::uint16_t U16BE() { return Read<2>(std::uint16_t(0), LoadU16BE); }
    std::uint32_t U24BE() { return Read<3>(std::uint32_t(0), LoadU24BE); }
    std::uint32_t U32BE() { return Read<4>(std::uint32_t(0), LoadU32BE); }
    std::uint16_t U16LE() { return Read<2>(std::uint16_t(0), LoadU16LE); }
    std::uint32_t U32LE() { return Read<4>(std::uint32_t(0), LoadU32LE); }
    // Copies n bytes; on failure the destination is zero-filled.
    bool Bytes(std::uint8_t* out, size_t n);
    bool Skip(size_t n)
    {
        Block(n);
        return Ok();
    }
    // The next n bytes, taken; null when fewer remain (the cursor then
    // fails), or when n is 0 and there are no bytes at all.
    const std::uint8_t* Block(size_t n)
    {
        if (m_failed || n > m_size - m_pos) {
            m_failed = true;
            return nullptr;
        }
        const std::uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    bool Ok() const { return !m_failed; }
    // True when every byte was read and no read failed.
    bool AtEnd() const { return !m_failed && m_pos == m_size; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_failed ? 0 : m_size - m_pos; }
    // Marks the data as malformed for a reason the cursor cannot see.
    void Fail() { m_failed = true; }

private:
    template <size_t N, typename T, typename Load>
    T Read(T failed, Load load)
    {
        const std::uint8_t* p = Block(N);
        return p ? static_cast<T>(load(p)) : failed;
    }

    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};
