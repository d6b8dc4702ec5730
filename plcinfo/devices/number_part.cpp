/*
 * Turns the digits of an address text into a 32-bit value; ReadLimitedPart builds on
 * ReadNumberPart, so malformed, oversized and over-limit parts all end as false there.
 */
#include "plcinfo/devices/number_part.h"

#include "core/number_chars.h"

#include <cstdint>

bool IsDigitOfRadix(wchar_t c, int radix)
{
    return DigitValue(c) < radix;
}

NumberPart ReadNumberPart(std::wstring_view part, int radix, DWORD& value)
{
    value = 0;
    if (part.empty())
        return NumberPart::Ok;
    size_t i = 0;
    while (i < part.size() && IsNumberBlank(part[i]))
        ++i;
    if (i == part.size())
        return NumberPart::Malformed;
    std::uint64_t v = 0;
    bool tooLarge = false;
    for (; i < part.size(); ++i) {
        const int digit = DigitValue(part[i]);
        if (digit >= radix)
            return NumberPart::Malformed;
        v = v * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
        // Pinning v at 2^32 keeps the next multiplication within 64 bits. The scan goes on, so a
        // bad character after the overflow still gives Malformed, not TooLarge.
        if (v > 0xFFFFFFFFu) {
            tooLarge = true;
            v = 0x100000000u;
        }
    }
    if (tooLarge)
        return NumberPart::TooLarge;
    value = static_cast<DWORD>(v);
    return NumberPart::Ok;
}

bool ReadLimitedPart(std::wstring_view part, int radix, DWORD limit, DWORD& value)
{
    DWORD v;
    if (ReadNumberPart(part, radix, v) != NumberPart::Ok || v > limit)
        return false;
    value = v;
    return true;
}
