/*
 * Copies bytes out through Block(), which keeps the bounds check, position and sticky failure.
 */
#include "platform/byte_cursor.h"

#include <cstring>

bool CByteCursor::Bytes(std::uint8_t* out, size_t n)
{
    const std::uint8_t* p = Block(n);
    // Ok() decides, not the pointer: Block(0) on a cursor without data succeeds with null.
    if (!Ok()) {
        if (n)
            std::memset(out, 0, n);
        return false;
    }
    if (n)
        std::memcpy(out, p, n);
    return true;
}
