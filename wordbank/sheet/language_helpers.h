// Language helpers of the editor: the code page of a UI language index,
// the half-width form of a typed character and the language of the
// keyboard layout. The item list converts each typed character with
// ToHalfWidthChar (LanguageFromKeyboardLayout (), ch, &out) before it opens
// its in-place editor.
#pragma once

#include "platform/wintypes.h"

// 0 -> 1252, 1 -> 932, 2 -> 936, 3 -> 950, 4 -> 949, 5 -> 874, else 1252.
int CodePageOfLanguage(int language);

// The language index of a keyboard layout's language identifier (its low
// 16 bits): Japanese 1, Simplified Chinese 2, Traditional Chinese 3,
// Korean 4, Thai 5, anything else 0.
int LanguageOfLayoutId(WORD languageId);

#ifdef _WIN32
// Selects the C runtime's multibyte code page of a language index for its
// lifetime and restores the previous one afterwards.
class CCodePageGuard {
public:
    explicit CCodePageGuard(int language);
    ~CCodePageGuard();
    CCodePageGuard(const CCodePageGuard&) = delete;
    CCodePageGuard& operator=(const CCodePageGuard&) = delete;

private:
    int m_previous;
    int m_wanted;
};

// 0 with the single-byte form of *ch in *out (a single-byte character
// unchanged), -1 when it has none.
int ToHalfWidthChar(int language, const wchar_t* ch, wchar_t* out);

// The language index of the current thread's keyboard layout.
int LanguageFromKeyboardLayout();
#endif
