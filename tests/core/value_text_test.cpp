/*
 * Runs tables of texts and numbers through validation, conversion to a 32-bit value, conversion
 * back to text, and parsing within a range. In the first three, a type number selects the notation
 * and, for most types, width 0 means 16 bits and width 1 means 32. Each test loops over its own
 * table and prints the failing case. Together the tables fix how the functions differ on bad
 * input: validation reports it, conversion clamps or drops digits, and range parsing refuses it.
 */
#include <gtest/gtest.h>

#include "core/value_text.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// The expected result is 0 for accepted text, 1 for text that is malformed in its type, and 2 for
// well-formed text that is too large or too long.
struct CheckCase {
    const wchar_t* text;
    int width;
    int type;
    int expected;
};

TEST(ValueText, Check)
{
    // Leading zeros do not count towards the size of a number, so "0065535" passes in 16 bits.
    // Sign and magnitude leaves 15 bits for the magnitude, which is why -32768 fails there but
    // passes as signed decimal. An empty text is malformed, not zero.
    const CheckCase cases[] = {
        // unsigned decimal
        {L"0065535", 0, 0, 0}, {L"65536", 0, 0, 2}, {L"99999", 0, 0, 2}, {L"4294967295", 1, 0, 0},
        {L"4294967296", 1, 0, 2}, {L"000", 0, 0, 0}, {L"-1", 0, 0, 1}, {L"12a", 0, 0, 1}, {L"", 0, 0, 1},
        // signed decimal
        {L"-32768", 0, 1, 0}, {L"-32769", 0, 1, 2}, {L"32767", 0, 1, 0}, {L"32768", 0, 1, 2},
        {L"-2147483648", 1, 1, 0}, {L"2147483648", 1, 1, 2}, {L"-", 0, 1, 1}, {L"-0", 0, 1, 0},
        // sign and magnitude
        {L"-32768", 0, 2, 2}, {L"-32767", 0, 2, 0}, {L"2147483647", 1, 2, 0}, {L"-2147483648", 1, 2, 2},
        // hexadecimal
        {L"1G", 0, 3, 1}, {L"ffff", 0, 3, 0}, {L"0000FFFF", 0, 3, 0}, {L"10000", 0, 3, 2},
        {L"FFFFFFFF", 1, 3, 0}, {L"1FFFFFFFF", 1, 3, 2},
        // octal
        {L"177777", 0, 4, 0}, {L"200000", 0, 4, 2}, {L"1777777", 0, 4, 2}, {L"8", 0, 4, 1},
        {L"37777777777", 1, 4, 0}, {L"40000000000", 1, 4, 2},
        // BCD
        {L"9999", 0, 5, 0}, {L"10000", 0, 5, 2}, {L"99999999", 1, 5, 0},
        // ASCII: zeros count
        {L"ABC", 0, 6, 2}, {L"AB", 0, 6, 0}, {L"00A", 0, 6, 2}, {L"ABCD", 1, 6, 0},
        // bit
        {L"10", 0, 7, 2}, {L"1", 0, 7, 0}, {L"0001", 0, 7, 0}, {L"2", 0, 7, 1},
        // binary digits
        {L"101", 0, 8, 0}, {L"12", 0, 8, 1}, {L"0001111111111111111", 0, 8, 0}, {L"11111111111111111", 0, 8, 2},
        // other types accept anything
        {L"xyz", 0, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckValueText(c.text, c.width, c.type), c.expected)
            << "text '" << testing::PrintToString(std::wstring(c.text)) << "' width " << c.width << " type "
            << c.type;
}

struct ValueCase {
    const wchar_t* text;
    int width;
    int type;
    unsigned expected;
};

TEST(ValueText, ToValueIs32BitOnEveryTarget)
{
    // Decimal input beyond 32 bits is clamped, even where long has 64 bits: 4294967296 becomes
    // 0xFFFFFFFF and signed 2147483648 becomes 0x7FFFFFFF. BCD shifts instead, so "123456789"
    // loses its first digit and gives 0x23456789. Sign and magnitude sets the top bit of the
    // width: -5 is 0x8005 or 0x80000005.
    const ValueCase cases[] = {
        {L"65535", 0, 0, 65535},       {L"4294967295", 1, 0, 0xFFFFFFFFu}, {L"4294967296", 1, 0, 0xFFFFFFFFu},
        {L"99999999999", 1, 0, 0xFFFFFFFFu},
        {L"-1", 0, 1, 0xFFFF},         {L"-1", 1, 1, 0xFFFFFFFFu},         {L"-32768", 0, 1, 0x8000},
        {L"2147483648", 1, 1, 0x7FFFFFFFu}, {L"-2147483649", 1, 1, 0x80000000u},
        {L"-5", 0, 2, 0x8005},         {L"-5", 1, 2, 0x80000005u},         {L"5", 0, 2, 5},
        {L"ff", 0, 3, 0xFF},           {L"FFFFFFFF", 1, 3, 0xFFFFFFFFu},   {L"777", 0, 4, 0777},
        {L"1234", 0, 5, 0x1234},       {L"12345678", 1, 5, 0x12345678u},   {L"123456789", 1, 5, 0x23456789u},
        // ASCII: first character high; width 1 shifts up to four in.
        {L"AB", 0, 6, 0x4142},         {L"A", 0, 6, 0x4100},               {L"", 0, 6, 0},
        {L"ABCDE", 1, 6, 0x41424344u}, {L"AB", 2, 6, 0},
        // Unsigned decimal of type 7 and unknown types.
        {L"70000", 0, 7, 70000},       {L"1", 0, 9, 0},
    };
    // The cast compares bit patterns, so negative results match their unsigned form in the table.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned>(TextToValue(c.text, c.width, c.type)), c.expected)
            << testing::PrintToString(std::wstring(c.text)) << " width " << c.width << " type " << c.type;
}

TEST(ValueText, ToText)
{
    struct Case {
        DWORD value;
        int width;
        int type;
        const wchar_t* text;
    };
    // Width 0 keeps the low 16 bits: 0x12345 becomes 0x2345, which is 9029. Type 7 does so at
    // width 1 as well. BCD shows each digit above 9 as a question mark, and types without a text
    // form give an empty string.
    const Case cases[] = {
        {0xFFFF, 0, 1, L"-1"},           {0xFFFF, 0, 0, L"65535"},        {0xFFFF, 0, 2, L"-32767"},
        {0xFFFF, 0, 3, L"FFFF"},         {0xFFFF, 0, 5, L"????"},         {0x1234, 0, 5, L"1234"},
        {0, 1, 5, L"0"},                 {0x0012, 0, 5, L"12"},           {0x00010005, 0, 7, L"5"},
        {0x00010005, 1, 7, L"5"},        {0x00010005, 0, 6, L""},         {0x80000000u, 1, 1, L"-2147483648"},
        {0x80000005u, 1, 2, L"-5"},      {0x80000005u, 2, 2, L"2147483653"}, {0x12345, 0, 0, L"9029"},
        {0xFFFFFFFFu, 1, 4, L"37777777777"}, {0xabcdef, 1, 3, L"ABCDEF"}, {7, 0, 9, L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[20];
        // The filler holds no terminator, so an empty result must have been written and cannot
        // come from a buffer left alone.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(std::wstring(c.text), std::wstring(ValueToText(c.value, c.width, buffer, 20, c.type)))
            << "value " << c.value << " width " << c.width << " type " << c.type;
    }
}

TEST(ValueText, ToTextStaysInsideTheBuffer)
{
    wchar_t buffer[8];
    // Every size is too small for the ten digits, so each pass has to truncate; size 0 must leave
    // the buffer untouched.
    for (int size : {0, 1, 4, 8}) {
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        ValueToText(0xFFFFFFFFu, 1, buffer, size, 0);
        const std::wstring full = L"4294967295";
        for (int i = 0; i < 8; ++i) {
            // Expects size - 1 digits, then the terminator, then filler. With size 4 that is
            // "429", a zero at index 3 and # from index 4 on.
            const wchar_t want = i < size - 1 ? full[static_cast<size_t>(i)] : i == size - 1 ? L'\0' : L'#';
            EXPECT_EQ(want, buffer[i]) << "size " << size << " index " << i;
        }
    }
}

TEST(ValueText, ParseInRange)
{
    struct Case {
        const wchar_t* text;
        int radixKind;
        int width;
        int signMode;
        // The limits are coded in the form signMode selects: mode 2 writes -10 as 0x80000000 | 10,
        // mode 1 uses two's complement.
        DWORD min;
        DWORD max;
        unsigned decimals;
        int result;
        DWORD value;
    };
    // Decimals scale the number and cut off extra digits without rounding: with two, "7" gives 700
    // and "1.239" gives 123. The sign mode decides how hexadecimal is read: in 16 bits FFFF is -1
    // and lies within -5 to 5, but unsigned it is 65535 and exceeds 0xFFFE.
    const Case cases[] = {
        {L"12.5", 0, 1, 0, 0, 2000, 2, 0, 1250},
        {L"7", 0, 1, 0, 0, 2000, 2, 0, 700},
        {L"1.239", 0, 1, 0, 0, 2000, 2, 0, 123},
        {L"300", 0, 0, 0, 0, 255, 0, -1, 0},
        {L"", 0, 0, 0, 0, 255, 0, -1, 0},
        {L"255", 0, 0, 0, 0, 255, 0, 0, 255},
        {L"-5", 0, 1, 2, 0x80000000u | 10, 10, 0, 0, 0x80000005u},
        {L"-5", 0, 1, 2, 0x80000000u | 3, 10, 0, -1, 0},
        {L"5", 0, 1, 2, 0x80000000u | 3, 10, 0, 0, 5},
        {L"-3", 0, 0, 1, static_cast<DWORD>(-5), 5, 0, 0, 0xFFFD},
        {L"-6", 0, 0, 1, static_cast<DWORD>(-5), 5, 0, -1, 0},
        {L"FFFF", 1, 0, 1, static_cast<DWORD>(-5), 5, 0, 0, 0xFFFF},
        {L"FFFF", 1, 0, 0, 0, 0xFFFE, 0, -1, 0},
        {L"99", 2, 0, 0, 0, 0x99, 0, 0, 0x99},
        {L"17", 3, 0, 0, 0, 100, 0, 0, 15},
        {L"18", 3, 0, 0, 0, 100, 0, -1, 0},
        {L"5", 4, 0, 0, 0, 100, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // A marker value that shows whether the function wrote to its output; on failure it must
        // still be there.
        DWORD out = 0xDEADBEEF;
        const int result =
            ParseValueInRange(c.text, c.radixKind, c.width, c.signMode, &out, c.min, c.max, c.decimals);
        const std::string what = testing::PrintToString(std::wstring(c.text)) + " radix " +
                                 std::to_string(c.radixKind) + " sign " + std::to_string(c.signMode);
        EXPECT_EQ(c.result, result) << what;
        EXPECT_EQ(c.result == 0 ? c.value : 0xDEADBEEF, out) << what;
    }
}

}  // namespace
