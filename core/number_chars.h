// Character classes of the C runtime's number conversions (wcstol and
// relatives), shared by every reader of typed and file numbers.
#pragma once

// The value of a digit in any radix up to 36; 99 for a character that is no
// digit, so `DigitValue(c) < radix` tests membership.
constexpr int DigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'z') return c - L'a' + 10;
    if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
    return 99;
}

// The blanks skipped before a number: space, tab, line feed, vertical tab,
// form feed, carriage return.
constexpr bool IsNumberBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }
