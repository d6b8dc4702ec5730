/*
 * Maps a UI language index to its library name and walks the fallback order until a library is
 * installed and loads; both tests are the caller's callbacks.
 */
#include "trendsetup/language_library.h"

namespace {

// Indexed by UI language, so the order must not change.
const wchar_t* const kLibraryNames[] = {
    L"RES_TRD_ENU.dll", L"RES_TRD_JPN.dll", L"RES_TRD_CHS.dll", L"RES_TRD_CHT.dll",
    L"RES_TRD_KOR.dll", L"RES_TRD_THI.dll", L"RES_TRD_TUR.dll", L"RES_TRD_DEU.dll",
    L"RES_TRD_ITA.dll", L"RES_TRD_ESP.dll", L"RES_TRD_FRA.dll",
};

// Fallbacks run through the first six languages only.
constexpr int kLastFallback = 5;

}  // namespace

const wchar_t* LanguageLibraryName(int language)
{
    if (language < 0 || language > 10)
        language = 0;
    return kLibraryNames[language];
}

int ChooseLanguageLibrary(int requested, const std::function<bool(int language)>& isInstalled,
                          const std::function<bool(const wchar_t* name)>& tryLoad)
{
    int language = requested < 0 || requested > 10 ? 0 : requested;
    for (int attempt = 0; attempt < LANGUAGE_LIBRARY_TRIES; ++attempt) {
        if (isInstalled(language) && tryLoad(LanguageLibraryName(language)))
            return language;
        // A failed 8 continues at 0, as 9 is past the last fallback; its 13 tries are 8 and then 0
        // to 5 twice.
        language = language + 1 > kLastFallback ? 0 : language + 1;
    }
    return -1;
}
