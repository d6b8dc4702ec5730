// The registry functions against the real registry of the test's Wine
// prefix, and the half-width conversion of the system's locale tables.
#include <gtest/gtest.h>

#include "core/halfwidth.h"
#include "core/language.h"

namespace {

// Owns a registry key for the length of a scope: created or opened on construction, deleted with
// everything below it on destruction, so values do not leak into the next test. It keeps the path
// pointer without copying the text, which must outlive the object.
class CRegistryKey {
public:
    CRegistryKey(HKEY root, const wchar_t* path) : m_root(root), m_path(path)
    {
        RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    }
    ~CRegistryKey()
    {
        // The handle is closed first; the tree is then deleted by root and path, not through the
        // handle.
        RegCloseKey(m_key);
        RegDeleteTreeW(m_root, m_path);
    }
    void Set(const wchar_t* name, const wchar_t* text)
    {
        // The size is in bytes and includes the terminator: "Korean" is 7 characters, 14 bytes.
        RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    void Set(const wchar_t* name, DWORD value)
    {
        RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
    // A string stored without its terminator, as a careless installer might.
    void SetUnterminated(const wchar_t* name, const wchar_t* text)
    {
        // Here the size stops before the terminator, 12 bytes for "Korean", so a reader must end
        // the text itself.
        RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)));
    }

private:
    HKEY m_root;
    const wchar_t* m_path;
    HKEY m_key = nullptr;
};

TEST(LanguageWin32, ReadsTheSuiteKeys)
{
    CRegistryKey suite(HKEY_LOCAL_MACHINE, SUITE_KEY);
    suite.Set(L"Language", L"Korean");
    // The low word gives a count of 2. A nonzero integer selects the DWORD overload; a literal 0
    // would be ambiguous, as it also converts to a pointer.
    suite.Set(L"LangMax", 0x10002);
    suite.Set(L"Lang1", L"English");
    suite.SetUnterminated(L"Lang2", L"Korean");
    EXPECT_EQ(GetUiLanguage(), 4);
    EXPECT_EQ(IsLanguageInstalled(0), 1);
    EXPECT_EQ(IsLanguageInstalled(4), 1);
    EXPECT_EQ(IsLanguageInstalled(1), 0);
    {
        // The inner scope deletes the user key at its closing brace. Left in place, Thai would
        // still override the suite value in the last check.
        CRegistryKey user(HKEY_CURRENT_USER, LANGUAGE_ENVIRONMENT_KEY);
        user.Set(L"Menu and Dialog Language", L"Thai");
        EXPECT_EQ(GetUiLanguage(), 5);
    }
    suite.Set(L"Language", 7u);
    EXPECT_EQ(GetUiLanguage(), 0) << "a DWORD is not a language name";
}

TEST(LanguageWin32, HelpPathFromInstallLocation)
{
    CRegistryKey suite(HKEY_LOCAL_MACHINE, SUITE_KEY);
    suite.Set(L"InstallLocation", L"C:\\Suite");
    CRegistryKey help(HKEY_LOCAL_MACHINE, HELP_FILE_KEY);
    help.Set(L"English", L"Tools.chm");
    // This overload takes no language, so the test sets the global one, and restores it before the
    // comparison so that later tests see the old value.
    int saved = g_uiLanguage;
    g_uiLanguage = 0;
    CString path;
    GetHelpFilePath(path);
    g_uiLanguage = saved;
    EXPECT_EQ(path, L"C:\\Suite\\Tools.chm");
}

TEST(LanguageWin32, RegistrationTexts)
{
    CRegistryKey reg(HKEY_LOCAL_MACHINE, REGISTRATION_KEY);
    reg.Set(L"ProductID", L"A-1");
    reg.Set(L"RegisteredOrganization", L"Works");
    // The owner starts non-empty because RegisteredOwner is not written: the read must clear it.
    CString id, org, owner = L"x";
    ReadRegistrationInfo(id, org, owner);
    EXPECT_EQ(id, L"A-1");
    EXPECT_EQ(org, L"Works");
    EXPECT_EQ(owner, L"");
}

TEST(LanguageWin32, MakeHalfWidth)
{
    // Letter case and the hyphen survive the conversion, and text that is already half-width or
    // empty stays the same.
    struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"\xFF24\xFF11\xFF10\xFF10", L"D100"},
        {L"\xFF58\xFF39\xFF0D\xFF21", L"xY-A"},
        {L"D100", L"D100"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        CString text = c.text;
        MakeHalfWidth(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(LanguageWin32, HtmlHelpIsAvailableOnNt) { EXPECT_EQ(IsHtmlHelpAvailable(), 1); }

}  // namespace
