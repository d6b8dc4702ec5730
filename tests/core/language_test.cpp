/*
 * Checks the language, registration and help lookups against an in-memory registry, so a test
 * decides exactly which values exist. It writes values under the machine or user root, passes the
 * same registry object to the function and compares the answer. Several tests keep one registry
 * through many steps, and their later expectations rest on what earlier lines wrote, so the order
 * of the lines matters. Language code 0 is also the answer for a missing or unknown name.
 */
#include <gtest/gtest.h>

#include "core/language.h"
#include "platform/resstring.h"
#include "tests/support/memory_registry.h"

namespace {

constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
constexpr RegistryRoot HKCU = RegistryRoot::CurrentUser;

TEST(Language, UiLanguageFromSuiteAndUserValues)
{
    // The user value wins whenever it is present, even if it names nothing known: Korean with an
    // empty user text gives 0, not 4. Names match without regard to case, as "GERMAN" giving 7
    // shows.
    struct {
        const wchar_t* suite;  // nullptr: value absent
        const wchar_t* user;
        int expected;
    } cases[] = {
        {nullptr, nullptr, 0},        {L"Japanese", nullptr, 1},  {L"GERMAN", nullptr, 7},
        {L"German", L"french", 10},   {L"Dutch", nullptr, 0},     {L"Korean", L"", 0},
        {nullptr, L"chinese_t", 3},   {L"Chinese_s", L"Klingon", 0},
    };
    for (const auto& c : cases) {
        // A fresh registry for each case, because a null entry writes nothing and would otherwise
        // find the value of the case before.
        CMemoryRegistry reg;
        if (c.suite) reg.SetString(HKLM, SUITE_KEY, L"Language", c.suite);
        if (c.user) reg.SetString(HKCU, LANGUAGE_ENVIRONMENT_KEY, L"Menu and Dialog Language", c.user);
        EXPECT_EQ(GetUiLanguage(reg), c.expected)
            << (c.suite ? testing::PrintToString(std::wstring(c.suite)) : "-") << " / "
            << (c.user ? testing::PrintToString(std::wstring(c.user)) : "-");
    }
}

TEST(Language, ValuesOfAnotherTypeOrTooLongCountAsMissing)
{
    CMemoryRegistry reg;
    // Read as a code, this number would mean Japanese; the expected 0 shows that the value's type
    // is checked.
    reg.SetDword(HKLM, SUITE_KEY, L"Language", 1);
    EXPECT_EQ(GetUiLanguage(reg), 0);
    reg.SetString(HKLM, SUITE_KEY, L"Language", L"Japanese");
    // Too long counts as absent, not as unknown, so the lookup falls back to the suite's Japanese.
    // An unknown name of normal length would have given 0.
    reg.SetString(HKCU, LANGUAGE_ENVIRONMENT_KEY, L"Menu and Dialog Language", std::wstring(40, L'x'));
    EXPECT_EQ(GetUiLanguage(reg), 1);
}

TEST(Language, InstalledLanguagesUseLowSixteenBitsOfLangMax)
{
    CMemoryRegistry reg;
    EXPECT_EQ(IsLanguageInstalled(reg, 0), 0);
    reg.SetDword(HKLM, SUITE_KEY, L"LangMax", 0);
    reg.SetString(HKLM, SUITE_KEY, L"Lang1", L"English");
    EXPECT_EQ(IsLanguageInstalled(reg, 0), 0);
    // The low word is 2, so only Lang1 and Lang2 are looked at; the 5 in the high word must not
    // raise the count.
    reg.SetDword(HKLM, SUITE_KEY, L"LangMax", 0x00050002);
    reg.SetString(HKLM, SUITE_KEY, L"Lang1", L"Japanese");
    // Runs one past each end of the known codes, so -1 and 11 must be answered with 0. English is
    // gone too, since Lang1 was overwritten.
    for (int i = -1; i <= 11; ++i)
        EXPECT_EQ(IsLanguageInstalled(reg, i), i == 1 ? 1 : 0) << i;
    reg.SetString(HKLM, SUITE_KEY, L"Lang2", L"FRENCH");
    reg.SetString(HKLM, SUITE_KEY, L"Lang3", L"German");
    EXPECT_EQ(IsLanguageInstalled(reg, 10), 1);
    EXPECT_EQ(IsLanguageInstalled(reg, 7), 0) << "Lang3 lies beyond the count";
}

TEST(Language, NextInstalledLanguageWalksTheList)
{
    CMemoryRegistry reg;
    // All ones marks a cursor with no walk under way. During a walk the high word holds the count
    // and the low word the number of entries already visited.
    DWORD cursor = 0xFFFFFFFF;
    EXPECT_EQ(NextInstalledLanguage(reg, &cursor, 1), -1);
    EXPECT_EQ(NextInstalledLanguage(reg, &cursor, 0), -1);
    EXPECT_EQ(cursor, 0xFFFFFFFFu);
    reg.SetDword(HKLM, SUITE_KEY, L"LangMax", 3);
    reg.SetString(HKLM, SUITE_KEY, L"Lang1", L"Korean");
    reg.SetString(HKLM, SUITE_KEY, L"Lang2", L"Dutch");
    reg.SetString(HKLM, SUITE_KEY, L"Lang3", L"thai");
    // A last argument of 1 starts the walk and returns the count from LangMax, not a language.
    // Korean, code 4, comes with the next call.
    EXPECT_EQ(NextInstalledLanguage(reg, &cursor, 1), 3);
    EXPECT_EQ(NextInstalledLanguage(reg, &cursor, 0), 4);
    EXPECT_EQ(cursor, 0x00030001u);
    // Dutch is not a known language, so the entry yields -1, yet the cursor moves on. A caller
    // must therefore take the end from the cursor and not from -1.
    EXPECT_EQ(NextInstalledLanguage(reg, &cursor, 0), -1);
    EXPECT_EQ(cursor, 0x00030002u);
    // The last entry returns its language and resets the cursor in the same call.
    EXPECT_EQ(NextInstalledLanguage(reg, &cursor, 0), 5);
    EXPECT_EQ(cursor, 0xFFFFFFFFu);
}

TEST(Language, WriteUiLanguage)
{
    CMemoryRegistry reg;
    EXPECT_NE(WriteUiLanguage(reg, 1), 0) << "no suite key";
    reg.AddKey(HKLM, SUITE_KEY);
    EXPECT_EQ(WriteUiLanguage(reg, 9), 0);
    EXPECT_EQ(GetUiLanguage(reg), 9);
    // An unknown code still succeeds, but stores an empty text in place of the earlier name.
    EXPECT_EQ(WriteUiLanguage(reg, 42), 0);
    // Starts non-empty so that the empty result proves the value was read.
    std::wstring text = L"x";
    EXPECT_TRUE(reg.ReadString(HKLM, SUITE_KEY, L"Language", 32, text));
    EXPECT_EQ(text, L"");
}

TEST(Language, RegistrationTexts)
{
    CMemoryRegistry reg;
    reg.SetString(HKLM, REGISTRATION_KEY, L"ProductID", L"12345-678");
    reg.SetString(HKLM, REGISTRATION_KEY, L"RegisteredOwner", std::wstring(64, L'o'));
    // Old contents show that a missing or oversized value clears its text and does not leave it as
    // it was.
    CString id = L"old", org = L"old", owner = L"old";
    ReadRegistrationInfo(reg, id, org, owner);
    EXPECT_EQ(id, L"12345-678");
    EXPECT_EQ(org, L"");
    EXPECT_EQ(owner, L"") << "64 characters do not fit the 63 of the field";
}

TEST(Language, HelpFilePath)
{
#ifndef _WIN32
    // The Windows test program carries the string in its own resources.
    SetHostResourceString(IDS_DEFAULT_HELP_FILE, L"SupportTools.chm");
#endif
    const CString program = L"C:\\A\\B\\tool.exe";
    {
        CMemoryRegistry reg;
        // Without InstallLocation the folder comes from the program path, dropping both the file
        // name and the directory that holds it.
        EXPECT_EQ(GetHelpFilePath(reg, program, 0), L"C:\\A\\SupportTools.chm");
    }
    {
        CMemoryRegistry reg;
        reg.SetString(HKLM, SUITE_KEY, L"InstallLocation", L"D:\\Suite");
        reg.SetString(HKLM, HELP_FILE_KEY, L"Japanese", L"help_jp.chm");
        EXPECT_EQ(GetHelpFilePath(reg, program, 1), L"D:\\Suite\\help_jp.chm");
        EXPECT_EQ(GetHelpFilePath(reg, program, 7), L"D:\\Suite\\SupportTools.chm") << "no German value";
        // Written after the German lookup on purpose of order: that lookup must find no unnamed
        // value and end at the resource string.
        reg.SetString(HKLM, HELP_FILE_KEY, L"", L"default.chm");
        EXPECT_EQ(GetHelpFilePath(reg, program, 11), L"D:\\Suite\\default.chm") << "empty name reads the default";
    }
}

TEST(Language, HtmlHelp)
{
    CMemoryRegistry reg;
    // With false the answer is 1 even though the registry is empty; with true it depends on the
    // Version value, and a missing one means 0.
    EXPECT_EQ(IsHtmlHelpAvailable(reg, false), 1);
    EXPECT_EQ(IsHtmlHelpAvailable(reg, true), 0);
    const wchar_t* key = L"Software\\Microsoft\\Internet Explorer";
    struct {
        // "10.0" catches a comparison as text, in which it would sort before "4".
        const wchar_t* version;
        int expected;
    } cases[] = {{L"4.72.3110", 1}, {L"3.02", 0}, {L"5", 1}, {L"", 0}, {L"10.0", 1}};
    for (const auto& c : cases) {
        reg.SetString(HKLM, key, L"Version", c.version);
        EXPECT_EQ(IsHtmlHelpAvailable(reg, true), c.expected) << testing::PrintToString(std::wstring(c.version));
    }
}

TEST(Language, CodePages)
{
    // Indexed by charset code, so the loop bound below must equal the number of entries.
    const int expected[] = {1252, 932, 936, 950, 949, 874, 1254, 850, 850, 850, 850, 1251, 1258, 1252};
    for (int code = 0; code < 14; ++code)
        EXPECT_EQ(CodePageOfCharset(code), expected[code]) << code;
    EXPECT_EQ(CodePageOfCharset(-1), 1252);
}

TEST(Language, Names)
{
    EXPECT_STREQ(LanguageName(2), L"Chinese_s");
    EXPECT_STREQ(LanguageName(10), L"French");
    // Codes outside the list give an empty string, never a null pointer, which EXPECT_STREQ would
    // not accept as equal to "".
    EXPECT_STREQ(LanguageName(11), L"");
    EXPECT_STREQ(LanguageName(-1), L"");
}

}  // namespace
