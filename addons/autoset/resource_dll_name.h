// Names of the library's per-language resource libraries: folder, "\",
// base name, language code and an optional three-digit variant, without
// extension (the loader adds none; the system adds ".dll").
#pragma once

#include <cstddef>
#include <string>

#include "platform/wintypes.h"

// "Enu", "Jpn", ... for the library languages 0..9; null for any other.
const char* ResourceLanguageCode(int languageIndex);

// The library language that stands for a system language id: Chinese by
// its sub-language, the other languages by their primary language, English
// for every language without a library of its own.
int ResourceLanguageOfSystem(WORD languageId);

// The variant suffix: "%03d" of variant / 100, none for -1 or a quotient 0.
std::string ResourceVariantSuffix(int variant);

// The full name for a language (no code outside 0..9) and a suffix, built
// into `name` (always, so that a message can show it). False when it does
// not fit a buffer of `capacity` characters with its terminator: such a
// name is never loaded.
bool BuildResourceDllName(const std::string& folder, const char* base, int languageIndex, const std::string& suffix,
                          std::size_t capacity, std::string& name);
