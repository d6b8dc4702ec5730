/*
 * Checks typed number texts and converts them to 32-bit values. CheckValueText judges characters
 * and range on the digit string itself, so a text of any length is judged without overflow.
 * TextToValue converts without reporting errors, so a text should pass the check first. Both
 * public parsers share ParseMagnitude and differ in how they apply the sign and saturate.
 */
#include "shell/value_text.h"

#include "shell/number_chars.h"

#include <cstdint>
#include <cwchar>

namespace {

// Skips blanks and a sign; returns the magnitude with `overflow` set when it
// exceeds 32 bits.
std::uint32_t ParseMagnitude(const wchar_t* text, int base, bool& negative, bool& overflow)
{
    negative = false;
    overflow = false;
    if (!text)
        return 0;
    const wchar_t* p = text;
    while (IsNumberBlank(*p))
        ++p;
    if (*p == L'-' || *p == L'+')
        negative = *p++ == L'-';
    // The prefix is skipped only before a hex digit; in "0x" alone the 0 is the number and parsing
    // stops at the x.
    if (base == 16 && p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && DigitValue(p[2]) < 16)
        p += 2;
    // At most 32 bits are kept after each step, so the next multiplication fits in 64 bits. Once
    // clamped, further digits leave the value at the limit.
    std::uint64_t value = 0;
    for (; DigitValue(*p) < base; ++p) {
        value = value * base + DigitValue(*p);
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    return static_cast<std::uint32_t>(value);
}

bool AllIn(const wchar_t* text, const wchar_t* allowed)
{
    for (; *text; ++text)
        if (!std::wcschr(allowed, *text))
            return false;
    return true;
}

// Digit strings without leading zeros compare by length, then digit by digit.
bool Exceeds(const wchar_t* digits, const wchar_t* limit)
{
    size_t n = std::wcslen(digits), m = std::wcslen(limit);
    if (n != m)
        return n > m;
    return std::wcscmp(digits, limit) > 0;
}

}  // namespace

unsigned int ParseUnsigned32(const wchar_t* text, int base)
{
    bool negative, overflow;
    std::uint32_t magnitude = ParseMagnitude(text, base, negative, overflow);
    if (overflow)
        return 0xFFFFFFFFu;
    // A minus wraps modulo 2^32: "-1" gives 4294967295. An overflow is returned above whatever the
    // sign.
    return negative ? 0u - magnitude : magnitude;
}

int ParseSigned32(const wchar_t* text, int base)
{
    bool negative, overflow;
    std::uint32_t magnitude = ParseMagnitude(text, base, negative, overflow);
    if (negative)
        return (overflow || magnitude > 0x80000000u) ? INT32_MIN : static_cast<int>(0u - magnitude);
    return (overflow || magnitude > 0x7FFFFFFFu) ? INT32_MAX : static_cast<int>(magnitude);
}

int CheckValueText(const wchar_t* text, int width, int type)
{
    if (!text || !*text)
        return 1;
    bool wide = width != 0;
    if (type == 6)
        return std::wcslen(text) > (wide ? 4u : 2u) ? 2 : 0;
    if (type < 0 || type > 7)
        return 0;
    bool negative = false;
    const wchar_t* digits = text;
    if ((type == 1 || type == 2) && *digits == L'-') {
        negative = true;
        ++digits;
    }
    // Keeps the last zero, so "000" becomes "0" and "007" becomes "7"; Exceeds relies on this.
    while (digits[0] == L'0' && digits[1] != L'\0')
        ++digits;
    // Reached with a lone "-".
    if (!*digits)
        return 1;
    static const wchar_t* const allowed[] = {L"0123456789", L"0123456789", L"0123456789",
                                             L"0123456789ABCDEFabcdef", L"01234567", L"0123456789",
                                             nullptr, L"01"};
    if (!AllIn(digits, allowed[type]))
        return 1;
    size_t length = std::wcslen(digits);
    switch (type) {
    case 0:
        return Exceeds(digits, wide ? L"4294967295" : L"65535") ? 2 : 0;
    case 1:
        if (negative)
            return Exceeds(digits, wide ? L"2147483648" : L"32768") ? 2 : 0;
        return Exceeds(digits, wide ? L"2147483647" : L"32767") ? 2 : 0;
    case 2:
        // One limit for both signs, as the sign takes its own bit: "-32768" is valid for type 1
        // but too large here.
        return Exceeds(digits, wide ? L"2147483647" : L"32767") ? 2 : 0;
    case 3:
    case 5:
        return length > (wide ? 8u : 4u) ? 2 : 0;
    case 4:
        // 32 bits end at octal 37777777777, eleven digits starting with 3; 16 bits end at 177777.
        if (wide)
            return (length > 11 || (length == 11 && digits[0] >= L'4')) ? 2 : 0;
        return (length > 6 || (length == 6 && digits[0] >= L'2')) ? 2 : 0;
    case 7:
        return length > 1 ? 2 : 0;
    default:
        return 0;
    }
}

int TextToValue(const wchar_t* text, int width, int type)
{
    if (!text)
        return 0;
    bool wide = width != 0;
    switch (type) {
    case 0:
        return static_cast<int>(ParseUnsigned32(text, 10));
    case 1: {
        int value = ParseSigned32(text, 10);
        // Keeps the 16-bit two's complement pattern: "-1" gives 65535.
        return wide ? value : (value & 0xFFFF);
    }
    case 2: {
        if (text[0] == L'-') {
            std::uint32_t magnitude = ParseUnsigned32(text + 1, 10);
            // Sets the sign bit over the magnitude: "-5" in 16 bits gives 0x8005.
            return static_cast<int>(magnitude | (wide ? 0x80000000u : 0x8000u));
        }
        return static_cast<int>(ParseUnsigned32(text, 10));
    }
    case 3:
        return static_cast<int>(ParseUnsigned32(text, 16));
    case 4:
        return static_cast<int>(ParseUnsigned32(text, 8));
    case 5: {
        // Each digit fills four bits, so "1234" gives 0x1234, which is 4660.
        std::uint32_t value = 0;
        for (const wchar_t* p = text; *p; ++p)
            value = (value << 4) | (static_cast<std::uint32_t>(*p - L'0') & 0xF);
        return static_cast<int>(value);
    }
    default:
        return 0;
    }
}
