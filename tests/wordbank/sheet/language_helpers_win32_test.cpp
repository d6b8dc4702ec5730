// The editor's language helpers against the C runtime and the keyboard
// layouts of the system.
#include "wordbank/sheet/language_helpers.h"

#include <gtest/gtest.h>

#include <mbctype.h>

namespace {

TEST(LanguageHelpers, CodePagesAndLayouts)
{
    const int pages[] = {1252, 932, 936, 950, 949, 874, 1252, 1252};
    for (int language = 0; language < 8; ++language)
        EXPECT_EQ(pages[language], CodePageOfLanguage(language)) << language;
    EXPECT_EQ(4, LanguageOfLayoutId(1042));
    EXPECT_EQ(1, LanguageOfLayoutId(1041));
    EXPECT_EQ(0, LanguageOfLayoutId(1031));
}

TEST(LanguageHelpers, HalfWidthCharacters)
{
    struct Case {
        int language;
        wchar_t ch;
        int result;
        wchar_t out;
    };
    const Case cases[] = {
        {1, L'\xFF15', 0, L'5'},      // full-width digit
        {1, L'\xFF21', 0, L'A'},      // full-width letter
        {1, L'b', 0, L'b'},           // ASCII stays
        {1, L'\x6F22', -1, 0},        // a kanji has no single-byte form
    };
    for (const Case& c : cases) {
        wchar_t out = 0;
        EXPECT_EQ(c.result, ToHalfWidthChar(c.language, &c.ch, &out)) << int(c.ch);
        if (c.result == 0) {
            EXPECT_EQ(c.out, out) << int(c.ch);
        }
    }
}

TEST(LanguageHelpers, LanguageZeroKeepsAConvertibleCharacter)
{
    // Code page 1252 takes a full-width letter as its one-byte best fit; the
    // character itself is handed back unchanged.
    const wchar_t ch = L'\xFF21';
    wchar_t out = 0;
    EXPECT_EQ(0, ToHalfWidthChar(0, &ch, &out));
    EXPECT_EQ(ch, out);
    const wchar_t plain = L'Q';
    EXPECT_EQ(0, ToHalfWidthChar(0, &plain, &out));
    EXPECT_EQ(L'Q', out);
}

TEST(LanguageHelpers, CodePageGuardRestores)
{
    const int before = _getmbcp();
    {
        CCodePageGuard guard(1);
        EXPECT_EQ(932, _getmbcp());
        {
            CCodePageGuard inner(4);
            EXPECT_EQ(949, _getmbcp());
        }
        EXPECT_EQ(932, _getmbcp());
    }
    EXPECT_EQ(before, _getmbcp());
    wchar_t out;
    const wchar_t ch = L'\xFF15';
    ToHalfWidthChar(1, &ch, &out);
    EXPECT_EQ(before, _getmbcp()) << "the conversion leaves the code page as it found it";
}

// Windows switches the thread to each layout. Wine 8 loads no other
// layout (LoadKeyboardLayoutW hands back the active one), so there the
// answer is checked against the layout that stayed active.
TEST(LanguageHelpers, LayoutOfTheThread)
{
    struct Case {
        const wchar_t* layout;
        WORD languageId;
        int language;
    };
    const Case cases[] = {{L"00000412", 1042, 4}, {L"00000407", 1031, 0}};
    HKL original = GetKeyboardLayout(0);
    for (const Case& c : cases) {
        HKL layout = LoadKeyboardLayoutW(c.layout, KLF_ACTIVATE);
        ASSERT_NE(nullptr, layout) << testing::PrintToString(std::wstring(c.layout));
        ActivateKeyboardLayout(layout, 0);
        const WORD active = LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0)));
        const int expected = active == c.languageId ? c.language : LanguageOfLayoutId(active);
        EXPECT_EQ(expected, LanguageFromKeyboardLayout())
            << testing::PrintToString(std::wstring(c.layout)) << " active " << active;
    }
    ActivateKeyboardLayout(original, 0);
}

}  // namespace
