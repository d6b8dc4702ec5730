/*
 * Checks the two halves of reading a number typed by the user: CheckValueText judges whether a
 * text fits a type and width, and TextToValue turns it into a bit pattern. Both are driven by
 * tables over the same type numbers, with width 0 for 16 bits and 1 for 32 bits. The conversion is
 * also given texts the check refuses, so its results for those are fixed too.
 */
#include <gtest/gtest.h>

#include "shell/value_text.h"

namespace {

struct CheckCase {
    const wchar_t* text;
    int width;
    int type;
    // 0 means accepted, 1 a text that is malformed for the type, 2 one that is well formed but too
    // large or too long.
    int expected;
};

TEST(ValueText, Check)
{
    // Leading zeros do not count against a number, so "0065535" fits 16 bits, while "00A" is three
    // characters and too long for the two that fit.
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
    // Too large a decimal stops at the limit: "2147483648" signed gives 0x7FFFFFFF. BCD instead
    // loses its top digit, so "123456789" gives 0x23456789. Type 2 sets the top bit for the sign,
    // making -5 into 0x8005. Types 6 and 7 convert to 0.
    const ValueCase cases[] = {
        {L"65535", 0, 0, 65535},       {L"4294967295", 1, 0, 0xFFFFFFFFu}, {L"4294967296", 1, 0, 0xFFFFFFFFu},
        {L"99999999999", 1, 0, 0xFFFFFFFFu},
        {L"-1", 0, 1, 0xFFFF},         {L"-1", 1, 1, 0xFFFFFFFFu},         {L"-32768", 0, 1, 0x8000},
        {L"2147483648", 1, 1, 0x7FFFFFFFu}, {L"-2147483649", 1, 1, 0x80000000u},
        {L"-5", 0, 2, 0x8005},         {L"-5", 1, 2, 0x80000005u},         {L"5", 0, 2, 5},
        {L"ff", 0, 3, 0xFF},           {L"FFFFFFFF", 1, 3, 0xFFFFFFFFu},   {L"777", 0, 4, 0777},
        {L"1234", 0, 5, 0x1234},       {L"12345678", 1, 5, 0x12345678u},   {L"123456789", 1, 5, 0x23456789u},
        {L"AB", 0, 6, 0},              {L"1", 0, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned>(TextToValue(c.text, c.width, c.type)), c.expected)
            << testing::PrintToString(std::wstring(c.text)) << " width " << c.width << " type " << c.type;
}

}  // namespace
