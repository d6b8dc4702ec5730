// Fuzz input bytes as a typed wide text: ASCII as it stands, other bytes as
// full-width forms, so the half-width conversion and the full-width
// brackets get exercised.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cstring.h"

inline CString FuzzText(const uint8_t* data, size_t size)
{
    CString text;
    for (size_t i = 0; i < size; ++i)
        text += data[i] < 0x80 ? static_cast<wchar_t>(data[i]) : static_cast<wchar_t>(0xFF00 + (data[i] & 0x7F));
    return text;
}
