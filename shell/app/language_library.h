// Choosing the language resource library at start-up: the requested UI
// language first, then, after each failure, the next index, wrapping to
// English past Thai (index 5), for at most 13 tries.
#pragma once

#include <functional>

#include "platform/wintypes.h"

constexpr int LANGUAGE_LIBRARY_TRIES = 13;

// The file name of the sampling reader's library of a UI language; an index
// outside 0..10 names the English one.
const wchar_t* LanguageLibraryName(int language);

// Tries languages from `requested` until `tryLoad` accepts one (it is
// called only for installed languages). Returns the loaded language, or -1
// after the last try.
int ChooseLanguageLibrary(int requested, const std::function<bool(int language)>& isInstalled,
                          const std::function<bool(const wchar_t* name)>& tryLoad);
