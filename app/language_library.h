// Choosing a program's language resource library at start-up: the requested
// UI language first, then, after each failure, the next index, wrapping to
// English past Thai (index 5), for a program's number of tries.
#pragma once

#include <functional>
#include <string>

#include "platform/wintypes.h"

// What differs between the programs' language libraries.
struct LanguageLibrarySet {
    const wchar_t* namePrefix;  // e.g. "RES_TRD_"; the language and ".dll" follow
    int tries;
};

// The file name of a program's library of a UI language; an index outside
// 0..10 names the English one.
std::wstring LanguageLibraryName(const LanguageLibrarySet& set, int language);

// Tries languages from `requested` until `tryLoad` accepts one (it is
// called only for installed languages). Returns the loaded language, or -1
// after the last try.
int ChooseLanguageLibrary(const LanguageLibrarySet& set, int requested,
                          const std::function<bool(int language)>& isInstalled,
                          const std::function<bool(const wchar_t* name)>& tryLoad);
