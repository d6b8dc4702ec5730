/*
 * Turns typed number text into 32-bit values and back, with separate steps for checking and
 * converting. ParseValueInRange runs the whole path: it moves the decimal point, checks the
 * characters and size, converts, then compares with the limits. The converters reject nothing,
 * they stop or saturate, so a caller that needs valid input has to check first. Checker and
 * converters share the type numbers 0 to 7, and no state is kept between calls.
 */
#include "core/value_text.h"

#include "core/number_chars.h"

#include <cstdint>
#include <cwchar>
#include <string>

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
    // The prefix is skipped only when a hex digit follows; "0x" alone reads as 0 and stops at the
    // x.
    if (base == 16 && p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && DigitValue(p[2]) < 16)
        p += 2;
    std::uint64_t value = 0;
    for (; DigitValue(*p) < base; ++p) {
        value = value * base + DigitValue(*p);
        // Clamping in each round keeps the 64-bit product from overflowing however many digits
        // follow, and the flag stays set.
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// An empty text passes, so callers test for that themselves.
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

// With width 0 the first character goes into the high byte, and a missing second one counts as
// zero: "AB" gives 0x4142, "A" gives 0x4100. With width 1 up to four characters are shifted in
// without padding, so "A" gives 0x41 and "ABCD" 0x41424344.
std::uint32_t AsciiValue(const wchar_t* text, int width)
{
    if (width == 0) {
        if (!text[0])
            return 0;
        const std::uint32_t high = static_cast<std::uint32_t>(text[0]) & 0xFF;
        const std::uint32_t low = static_cast<std::uint32_t>(text[1]) & 0xFF;
        return high << 8 | low;
    }
    if (width != 1)
        return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && text[i]; ++i)
        value = value * 256 + static_cast<std::uint32_t>(text[i]);
    return value;
}

std::wstring InRadix(DWORD value, unsigned radix)
{
    std::wstring text;
    // The loop body runs at least once, so that 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), L"0123456789ABCDEF"[value % radix]);
        value /= radix;
    } while (value != 0);
    return text;
}

}  // namespace

// With 2 decimals "12.5" becomes "12.50" and then "1250", and "7" becomes "700". Extra digits are
// cut without rounding: "1.239" gives "123".
CString ShiftDecimalPoint(CString text, unsigned decimals)
{
    size_t point = text.find(L'.');
    if (point == CString::npos) {
        point = text.size();
        text += L'.';
    }
    const size_t after = text.size() - point - 1;
    if (after < decimals)
        text.append(decimals - after, L'0');
    else
        text.erase(point + 1 + decimals);
    text.erase(point, 1);
    return text;
}

namespace {

// Bit 31 is the sign of a value and of both limits; a negative value lies
// below every non-negative limit.
bool SignMagnitudeInRange(DWORD value, DWORD minValue, DWORD maxValue)
{
    const auto negative = [](DWORD x) { return (x & 0x80000000u) != 0; };
    const auto magnitude = [](DWORD x) { return x & 0x7FFFFFFFu; };
    // Among negative values the larger magnitude is the lower one, so the comparisons turn round:
    // for limits -10 to -2, the value -5 passes as 5 <= 10 and 5 >= 2.
    if (negative(value))
        return negative(minValue) && magnitude(value) <= magnitude(minValue) &&
               (!negative(maxValue) || magnitude(value) >= magnitude(maxValue));
    return !negative(maxValue) && value <= maxValue && (negative(minValue) || value >= minValue);
}

}  // namespace

unsigned int ParseUnsigned32(const wchar_t* text, int base)
{
    bool negative, overflow;
    std::uint32_t magnitude = ParseMagnitude(text, base, negative, overflow);
    // Overflow is tested before the sign, so a negative text that is too large saturates to the
    // same value. One that fits wraps: "-1" gives 0xFFFFFFFF.
    if (overflow)
        return 0xFFFFFFFFu;
    return negative ? 0u - magnitude : magnitude;
}

int ParseSigned32(const wchar_t* text, int base)
{
    bool negative, overflow;
    std::uint32_t magnitude = ParseMagnitude(text, base, negative, overflow);
    // The negation is done unsigned because the magnitude 0x80000000 of the lowest value has no
    // positive int.
    if (negative)
        return (overflow || magnitude > 0x80000000u) ? INT32_MIN : static_cast<int>(0u - magnitude);
    return (overflow || magnitude > 0x7FFFFFFFu) ? INT32_MAX : static_cast<int>(magnitude);
}

// Works on the text alone: first the characters, then the size after leading zeros are dropped. It
// is stricter than the parsers, since blanks, a plus sign and a "0x" prefix all give 1.
int CheckValueText(const wchar_t* text, int width, int type)
{
    if (!text || !*text)
        return 1;
    bool wide = width != 0;
    if (type == 6)
        return std::wcslen(text) > (wide ? 4u : 2u) ? 2 : 0;
    if (type == 8) {
        if (!AllIn(text, L"01"))
            return 1;
        // The last zero is kept, so "000" still counts as one digit.
        while (text[0] == L'0' && text[1] != L'\0')
            ++text;
        return std::wcslen(text) > 16 ? 2 : 0;
    }
    // Unknown types pass unchecked, and the table below is never indexed outside its entries.
    if (type < 0 || type > 7)
        return 0;
    bool negative = false;
    const wchar_t* digits = text;
    if ((type == 1 || type == 2) && *digits == L'-') {
        negative = true;
        ++digits;
    }
    while (digits[0] == L'0' && digits[1] != L'\0')
        ++digits;
    // Catches a lone "-", which AllIn would let through as an empty text.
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
        // Two's complement reaches one further below zero: "-32768" passes in 16 bits, "32768"
        // does not.
        if (negative)
            return Exceeds(digits, wide ? L"2147483648" : L"32768") ? 2 : 0;
        return Exceeds(digits, wide ? L"2147483647" : L"32767") ? 2 : 0;
    case 2:
        return Exceeds(digits, wide ? L"2147483647" : L"32767") ? 2 : 0;
    case 3:
    case 5:
        return length > (wide ? 8u : 4u) ? 2 : 0;
    // Octal digits hold 3 bits, so a full-length text has bits to spare and its first digit is
    // limited: the largest are 37777777777 for 32 bits and 177777 for 16.
    case 4:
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
        return wide ? value : (value & 0xFFFF);
    }
    // The sign becomes the top bit of the width, with the magnitude left as it is: "-5" gives
    // 0x8005 or 0x80000005.
    case 2: {
        if (text[0] == L'-') {
            std::uint32_t magnitude = ParseUnsigned32(text + 1, 10);
            return static_cast<int>(magnitude | (wide ? 0x80000000u : 0x8000u));
        }
        return static_cast<int>(ParseUnsigned32(text, 10));
    }
    case 3:
        return static_cast<int>(ParseUnsigned32(text, 16));
    case 4:
        return static_cast<int>(ParseUnsigned32(text, 8));
    // Each character fills four bits, so "1234" gives 0x1234. The characters ":" to "?" give 10 to
    // 15, which reads back what ValueToText writes for such digits.
    case 5: {
        std::uint32_t value = 0;
        for (const wchar_t* p = text; *p; ++p)
            value = (value << 4) | (static_cast<std::uint32_t>(*p - L'0') & 0xF);
        return static_cast<int>(value);
    }
    case 6:
        return static_cast<int>(AsciiValue(text, width));
    case 7:
        return static_cast<int>(ParseUnsigned32(text, 10));
    default:
        return 0;
    }
}

wchar_t* ValueToText(DWORD value, int width, wchar_t* buffer, int size, int type)
{
    if (!buffer || size <= 0)
        return buffer;
    const bool wide = width != 0;
    const DWORD low = value & 0xFFFF;
    std::wstring text;
    switch (type) {
    case 0:
        text = std::to_wstring(wide ? value : low);
        break;
    case 1:
        // The cast to 16 bits brings the sign back: 0xFFFF gives "-1".
        text = wide ? std::to_wstring(static_cast<std::int32_t>(value))
                    : std::to_wstring(static_cast<std::int16_t>(low));
        break;
    case 2:
        if (!wide && (value & 0x8000))
            text = L"-" + std::to_wstring(value & 0x7FFF);
        else if (width == 1 && (value & 0x80000000u))
            text = L"-" + std::to_wstring(value & 0x7FFFFFFFu);
        else
            text = std::to_wstring(value);
        break;
    case 3:
    case 4:
        text = InRadix(wide ? value : low, type == 3 ? 16 : 8);
        break;
    case 5: {
        const int digits = wide ? 8 : 4;
        for (int i = digits - 1; i >= 0; --i) {
            const DWORD d = value >> (4 * i) & 0xF;
            // Zeros are left out until the first other digit, so 0x0120 gives "120".
            if (d != 0 || !text.empty())
                text += static_cast<wchar_t>(L'0' + d);
        }
        if (text.empty())
            text = L"0";
        break;
    }
    case 7:
        text = std::to_wstring(low);
        break;
    default:
        break;
    }
    // One place is kept for the terminator: with size 4, "12345" is cut to "123".
    const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    for (size_t i = 0; i < n; ++i)
        buffer[i] = text[i];
    buffer[n] = L'\0';
    return buffer;
}

int ParseValueInRange(CString text, int radixKind, int width, int signMode, DWORD* out, DWORD minValue,
                      DWORD maxValue, unsigned decimals)
{
    if (text.IsEmpty() || !out)
        return -1;
    // Without decimals a point stays in the text and the check rejects it.
    if (decimals > 0)
        text = ShiftDecimalPoint(text, decimals);
    const bool wide = width != 0;
    int checkType;
    // The two numberings differ: radix kind 2 is check type 5 and kind 3 is type 4. Signed
    // hexadecimal has no type of its own; its sign matters only in the range test.
    switch (radixKind) {
    case 0: checkType = signMode == 1 ? 1 : signMode == 2 ? 2 : 0; break;
    case 1: checkType = 3; break;
    case 2: checkType = 5; break;
    case 3: checkType = 4; break;
    default: return -1;
    }
    if (CheckValueText(text.c_str(), width, checkType) != 0)
        return -1;
    DWORD value = static_cast<DWORD>(TextToValue(text.c_str(), width, checkType));
    bool inRange;
    if (checkType == 2) {
        inRange = SignMagnitudeInRange(value, minValue, maxValue);
    } else if (signMode == 1 && (radixKind == 0 || radixKind == 1)) {
        if (wide) {
            inRange = static_cast<std::int32_t>(minValue) <= static_cast<std::int32_t>(value) &&
                      static_cast<std::int32_t>(value) <= static_cast<std::int32_t>(maxValue);
        } else {
            // The limits are cut to 16 bits as well, so a minimum of -10 may come as 0xFFF6 or
            // 0xFFFFFFF6. Hexadecimal "FFFF" compares as -1.
            const std::int16_t v = static_cast<std::int16_t>(value);
            inRange = static_cast<std::int16_t>(minValue) <= v && v <= static_cast<std::int16_t>(maxValue);
            if (radixKind == 0)
                value &= 0xFFFF;
        }
    } else {
        // BCD values are compared in their coded form, so their limits must be BCD too: 100 is
        // 0x0100.
        inRange = minValue <= value && value <= maxValue;
    }
    if (!inRange)
        return -1;
    *out = value;
    return 0;
}
