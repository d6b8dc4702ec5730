/*
 * Answers questions about language, registration texts, help path and code page from an IRegistry
 * that the caller passes in, so it is not tied to the system's own registry. The settings name a
 * language by text while callers use its index, and one name table translates both ways. Installed
 * languages sit in numbered values from Lang1 on, counted by the low word of LangMax. g_uiLanguage
 * is defined here, but none of these functions reads or sets it.
 */
#include "core/language.h"

int g_uiLanguage = 0;

const wchar_t* const SUITE_KEY = L"Software\\Vantrelix\\TARVO_V3";
const wchar_t* const LANGUAGE_ENVIRONMENT_KEY = L"Software\\Vantrelix\\TARVO_V3\\Language Environment";
const wchar_t* const HELP_FILE_KEY = L"Software\\Vantrelix\\TARVO_V3\\HELP_FILE\\SupportTools";
const wchar_t* const REGISTRATION_KEY = L"Software\\Vantrelix\\TARVO_V3\\3.4";

namespace {

constexpr size_t NAME_ROOM = 32;
constexpr size_t REGISTRATION_ROOM = 64;
constexpr size_t PATH_ROOM = 260;

// The position is the index that callers hold, so the order is fixed: 3 is Chinese_t, 10 is
// French. A name added here needs LANGUAGE_COUNT raised too, or no lookup reaches it.
const wchar_t* const LANGUAGE_NAMES[] = {L"English", L"Japanese", L"Chinese_s", L"Chinese_t",
                                         L"Korean",  L"Thai",     L"Turkish",   L"German",
                                         L"Italian", L"Spanish",  L"French"};
constexpr int LANGUAGE_COUNT = 11;

// Index of a language name, -1 when it is none of the table.
int LanguageIndexOf(const std::wstring& name)
{
    for (int i = 0; i < LANGUAGE_COUNT; ++i)
        if (CompareNoCaseAscii(name.c_str(), LANGUAGE_NAMES[i]) == 0)
            return i;
    return -1;
}

std::wstring LangValueName(DWORD position)
{
    CString name;
    name.Format(L"Lang%d", static_cast<int>(position));
    return name;
}

}  // namespace

const wchar_t* LanguageName(int index)
{
    return (index >= 0 && index < LANGUAGE_COUNT) ? LANGUAGE_NAMES[index] : L"";
}

int GetUiLanguage(const IRegistry& registry)
{
    std::wstring name;
    if (!registry.ReadString(RegistryRoot::LocalMachine, SUITE_KEY, L"Language", NAME_ROOM, name))
        name.clear();
    // The user's own choice replaces the machine-wide one even when it is no known name; the
    // result is then 0, not the machine's language.
    std::wstring user;
    if (registry.ReadString(RegistryRoot::CurrentUser, LANGUAGE_ENVIRONMENT_KEY, L"Menu and Dialog Language",
                            NAME_ROOM, user, true))
        name = user;
    if (name.empty())
        return 0;
    int index = LanguageIndexOf(name);
    return index < 0 ? 0 : index;
}

int IsLanguageInstalled(const IRegistry& registry, int index)
{
    DWORD langMax = 0;
    if (!registry.ReadDword(RegistryRoot::LocalMachine, SUITE_KEY, L"LangMax", langMax))
        return 0;
    DWORD count = langMax & 0xFFFF;
    for (DWORD k = 1; k <= count; ++k) {
        std::wstring name;
        if (!registry.ReadString(RegistryRoot::LocalMachine, SUITE_KEY, LangValueName(k), NAME_ROOM, name))
            continue;
        // An unknown name also gives -1, so without the test of index a query for -1 would count
        // as installed.
        if (LanguageIndexOf(name) == index && index >= 0)
            return 1;
    }
    return 0;
}

// Walks the installed languages, one a call, starting from *cursor 0xFFFFFFFF. In between, the
// high word holds the count and the low word the next position: with three languages the cursor
// goes 0x00030001, 0x00030002, then back to 0xFFFFFFFF along with the third. An unknown name also
// returns -1, so the end shows in the cursor, not in the result.
int NextInstalledLanguage(const IRegistry& registry, DWORD* cursor, BYTE countOnly)
{
    DWORD langMax = 0;
    bool haveMax = registry.ReadDword(RegistryRoot::LocalMachine, SUITE_KEY, L"LangMax", langMax);
    // The cursor is not touched on this path, so it may be null.
    if (countOnly)
        return haveMax ? static_cast<int>(langMax) : -1;
    DWORD count;
    DWORD position;
    if (*cursor == 0xFFFFFFFFu) {
        count = haveMax ? (langMax & 0xFFFF) : 0;
        position = 0;
    } else {
        count = *cursor >> 16;
        position = *cursor & 0xFFFF;
    }
    if (position >= count) {
        *cursor = 0xFFFFFFFFu;
        return -1;
    }
    std::wstring name;
    registry.ReadString(RegistryRoot::LocalMachine, SUITE_KEY, LangValueName(position + 1), NAME_ROOM, name);
    *cursor = (position + 1 >= count) ? 0xFFFFFFFFu : ((count << 16) | (position + 1));
    return LanguageIndexOf(name);
}

// An index outside the table stores an empty name. A user's own setting still goes before the
// value written here.
long WriteUiLanguage(IRegistry& registry, unsigned index)
{
    return registry.WriteString(RegistryRoot::LocalMachine, SUITE_KEY, L"Language",
                                LanguageName(static_cast<int>(index)));
}

void ReadRegistrationInfo(const IRegistry& registry, CString& productId, CString& organization, CString& owner)
{
    struct Field {
        const wchar_t* value;
        CString* text;
    } fields[] = {{L"ProductID", &productId}, {L"RegisteredOrganization", &organization},
                  {L"RegisteredOwner", &owner}};
    for (Field& field : fields) {
        std::wstring text;
        if (!registry.ReadString(RegistryRoot::LocalMachine, REGISTRATION_KEY, field.value, REGISTRATION_ROOM,
                                 text))
            text.clear();
        *field.text = text;
    }
}

CString GetHelpFilePath(const IRegistry& registry, const CString& programPath, int language)
{
    CString folder;
    std::wstring install;
    if (registry.ReadString(RegistryRoot::LocalMachine, SUITE_KEY, L"InstallLocation", PATH_ROOM, install)) {
        folder = install + L"\\";
    } else {
        // The parent of the program's folder.
        int cut = programPath.ReverseFind(L'\\');
        CString programFolder = cut < 0 ? CString() : programPath.Left(cut);
        cut = programFolder.ReverseFind(L'\\');
        folder = cut < 0 ? CString() : programFolder.Left(cut + 1);
    }
    CString file;
    std::wstring name;
    if (registry.KeyExists(RegistryRoot::LocalMachine, HELP_FILE_KEY) &&
        registry.ReadString(RegistryRoot::LocalMachine, HELP_FILE_KEY, LanguageName(language), PATH_ROOM, name))
        file = name;
    else
        file.LoadString(IDS_DEFAULT_HELP_FILE);
    return folder + file;
}

int IsHtmlHelpAvailable(const IRegistry& registry, bool windows95)
{
    if (!windows95)
        return 1;
    std::wstring version;
    if (!registry.ReadString(RegistryRoot::LocalMachine, L"Software\\Microsoft\\Internet Explorer", L"Version", 64,
                             version) ||
        version.empty())
        return 0;
    int major = 0;
    for (wchar_t c : version) {
        if (c == L'.')
            break;
        if (c < L'0' || c > L'9')
            break;
        major = major * 10 + (c - L'0');
        // Stops a long run of digits from overflowing the int; the answer is already settled, as
        // anything above 3 will do.
        if (major > 1000)
            break;
    }
    return major > 3 ? 1 : 0;
}

// Charsets 1 to 6 follow the language table from Japanese to Turkish, and 7 to 10, German to
// French, share one page. Charset 0 and unknown ones get 1252.
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 1: return 932;
    case 2: return 936;
    case 3: return 950;
    case 4: return 949;
    case 5: return 874;
    case 6: return 1254;
    case 7:
    case 8:
    case 9:
    case 10: return 850;
    case 11: return 1251;
    case 12: return 1258;
    default: return 1252;
    }
}
