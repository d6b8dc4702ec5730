/*
 * Builds library file names from language indexes and walks through the languages until one loads.
 * The caller's two callbacks decide what is installed and what loads.
 */
#include "app/language_library.h"

namespace {

const wchar_t* const LANGUAGE_SUFFIXES[] = {
    L"ENU", L"JPN", L"CHS", L"CHT", L"KOR", L"THI", L"TUR", L"DEU", L"ITA", L"ESP", L"FRA",
};

// Fallbacks run through the first six languages only.
constexpr int LAST_FALLBACK = 5;

}  // namespace

std::wstring LanguageLibraryName(const LanguageLibrarySet& set, int language)
{
    if (language < 0 || language > 10)
        language = 0;
    return std::wstring(set.namePrefix) + LANGUAGE_SUFFIXES[language] + L".dll";
}

int ChooseLanguageLibrary(const LanguageLibrarySet& set, int requested,
                          const std::function<bool(int language)>& isInstalled,
                          const std::function<bool(const wchar_t* name)>& tryLoad)
{
    int language = requested < 0 || requested > 10 ? 0 : requested;
    for (int attempt = 0; attempt < set.tries; ++attempt) {
        if (isInstalled(language) && tryLoad(LanguageLibraryName(set, language).c_str()))
            return language;
        // A language that is not installed uses up a try too. From 3 the order is 4, 5, 0; from 10
        // it is 0, 1, 2, because 11 is past 5.
        language = language + 1 > LAST_FALLBACK ? 0 : language + 1;
    }
    return -1;
}
