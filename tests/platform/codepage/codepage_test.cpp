// The same table runs on the host (iconv) and under Wine (the system's
// conversion), so both sides are held to the same bytes.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

namespace {

struct CodePageCase {
    UINT codePage;
    const char* bytes;
    const wchar_t* text;
};

const CodePageCase CASES[] = {
    {1252, "\xE4\x80", L"\u00E4\u20AC"},
    // German names: the OEM code page puts the umlauts elsewhere than 1252.
    {850, "Ger\x84t \x81\xE1\x94", L"Ger\u00E4t \u00FC\u00DF\u00F6"},
    // Double-byte Japanese next to a single-byte half-width katakana.
    {932, "\x82\xA0\x93\xFA\x96\x7B\xB1", L"\u3042\u65E5\u672C\uFF71"},
    {936, "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587"},
    {950, "\xA4\xA4\xA4\xE5", L"\u4E2D\u6587"},
    {949, "\xC7\xD1\xB1\xDB", L"\uD55C\uAE00"},
    {874, "\xA1\xE0", L"\u0E01\u0E40"},
    {1254, "\xF0\xFE\xDD", L"\u011F\u015F\u0130"},
    {1251, "\xC0\xFF", L"\u0410\u044F"},
    {1258, "\xF0\xFE\xD0", L"\u0111\u20AB\u0110"},
};

TEST(CodePage, DecodesEachCodePage)
{
    for (const CodePageCase& c : CASES) {
        std::string bytes(c.bytes);
        EXPECT_EQ(std::wstring(c.text), DecodeCodePage(c.codePage, bytes)) << "code page " << c.codePage;
    }
}

TEST(CodePage, EncodesEachCodePage)
{
    for (const CodePageCase& c : CASES)
        EXPECT_EQ(std::string(c.bytes), EncodeCodePage(c.codePage, c.text)) << "code page " << c.codePage;
}

TEST(CodePage, DecodingStopsAtNulAndAtTheCount)
{
    const char bytes[] = "AB\0CD";
    EXPECT_EQ(L"AB", DecodeCodePage(1252, bytes, 5));
    EXPECT_EQ(L"A", DecodeCodePage(1252, bytes, 1));
    EXPECT_EQ(L"", DecodeCodePage(1252, bytes, 0));
    // A lead byte cut off by the count is not read past.
    std::wstring cut = DecodeCodePage(932, "\x82\xA0\x82", 3);
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(L'\u3042', cut[0]);
}

TEST(CodePage, CharactersOutsideTheCodePageEncodeAsQuestionMarks)
{
    EXPECT_EQ("a?b", EncodeCodePage(1252, L"a\u3042b"));
    EXPECT_EQ("?", EncodeCodePage(850, L"\u20AC"));
}

TEST(CodePage, UnknownCodePagesGiveEmptyTexts)
{
    EXPECT_EQ(L"", DecodeCodePage(437, std::string("abc")));
    EXPECT_EQ("", EncodeCodePage(65001, L"abc"));
}

TEST(CodePage, ThreadAnsiCodePageReadsAscii)
{
    EXPECT_EQ(L"Japanese,\"x\"", DecodeCodePage(THREAD_ANSI_CODE_PAGE, std::string("Japanese,\"x\"")));
}

}  // namespace
