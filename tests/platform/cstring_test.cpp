/*
 * Pins down the wide string class: its printf-style formatting must give the same text on each
 * target, and its slicing and searching must accept counts and positions outside the string.
 */
#include <gtest/gtest.h>

#include "platform/cstring.h"

namespace {

// Goes through FormatV with a va_list, so that a format and its result fit in one comparison.
CString F(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

TEST(CString, FormatIsTheSameOnEveryTarget)
{
    EXPECT_EQ(F(L"%d|%5d|%-5d|%05d|%+d", -12, 34, 56, -7, 8), L"-12|   34|56   |-0007|+8");
    EXPECT_EQ(F(L"%u|%x|%X|%04X|%#x|%o", 4294967295u, 255u, 0xABCu, 0xAu, 16u, 8u), L"4294967295|ff|ABC|000A|0x10|10");
    EXPECT_EQ(F(L"%ld|%lu|%lld|%I64d", -1L, 7UL, -9000000000LL, 123LL), L"-1|7|-9000000000|123");
    EXPECT_EQ(F(L"%s|%S|%c|%%|%3s|%-3s|%.2s", L"wide", "narrow", L'Z', L"a", L"b", L"xyz"),
              L"wide|narrow|Z|%|  a|b  |xy");
    // The star takes its width, 4, from the arguments. The short forms cut their values: 70000 -
    // 65536 = 4464 and 300 - 256 = 44.
    EXPECT_EQ(F(L"%*d|%.3d|%hd|%hhu", 4, 1, 5, 70000, 300), L"   1|005|4464|44");
    EXPECT_EQ(F(L"%d", INT32_MIN), L"-2147483648");
    EXPECT_EQ(F(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
    EXPECT_EQ(F(L"trailing %"), L"trailing ");
}

TEST(CString, SlicesStayInBounds)
{
    CString s = L"C:\\A\\B\\tool.exe";
    EXPECT_EQ(s.Left(2), L"C:");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Mid(7), L"tool.exe");
    EXPECT_EQ(s.Mid(7, 4), L"tool");
    EXPECT_EQ(s.Mid(100), L"");
    EXPECT_EQ(s.Right(3), L"exe");
    EXPECT_EQ(s.Right(100), s);
    EXPECT_EQ(s.ReverseFind(L'\\'), 6);
    EXPECT_EQ(s.Find(L'\\'), 2);
    EXPECT_EQ(s.Find(L"tool"), 7);
    EXPECT_EQ(s.Find(L'q'), -1);
    // A start position past the end finds nothing.
    EXPECT_EQ(s.Find(L'\\', 100), -1);
    EXPECT_EQ(CString(L"abC").CompareNoCase(L"ABc"), 0);
    CString t = L"  x y \t";
    EXPECT_EQ(t.Trim(), L"x y");
    CString u = L"ab1";
    EXPECT_EQ(u.MakeUpper(), L"AB1");
}

}  // namespace
