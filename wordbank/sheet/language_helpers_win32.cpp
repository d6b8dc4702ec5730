/*
 * Folds a typed full-width character to its single-byte form through the code page of a language
 * index. ToHalfWidthChar holds a CCodePageGuard while it works, because _mbctombb follows the C
 * runtime's current multibyte code page, which the guard sets and then restores.
 */
#include "wordbank/sheet/language_helpers.h"

#include <mbctype.h>
#include <mbstring.h>

namespace {

// Index 0 asks for the single-byte setting (0); the others their code page.
int WantedCodePage(int language)
{
    return language == 0 ? 0 : CodePageOfLanguage(language);
}

}  // namespace

CCodePageGuard::CCodePageGuard(int language) : m_previous(_getmbcp()), m_wanted(WantedCodePage(language))
{
    if (m_wanted == m_previous)
        return;
    // Indexes 0 and 5 leave the single-byte setting as it is.
    if ((language == 0 || language == 5) && m_previous == 0) {
        // Equal members tell the destructor that there is nothing to restore.
        m_wanted = m_previous;
        return;
    }
    _setmbcp(m_wanted);
}

CCodePageGuard::~CCodePageGuard()
{
    if (m_previous != m_wanted)
        _setmbcp(m_previous);
}

int ToHalfWidthChar(int language, const wchar_t* ch, wchar_t* out)
{
    if (!ch || !out)
        return -1;
    CCodePageGuard guard(language);
    const UINT codePage = static_cast<UINT>(CodePageOfLanguage(language));
    char bytes[8] = {};
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(codePage, 0, ch, 1, bytes, sizeof bytes, nullptr, &lost);
    if (n <= 0 || lost)
        return -1;
    if (n == 1) {
        *out = *ch;
        return 0;
    }
    // The lead byte goes high, as _mbctombb expects: in 932 a full-width A is 82 60, joined to
    // 0x8260, and folds to 0x41.
    unsigned joined = 0;
    for (int i = 0; i < n; ++i)
        joined = joined << 8 | static_cast<unsigned char>(bytes[i]);
    const unsigned single = _mbctombb(joined);
    if (single == joined)
        return -1;
    const char byte = static_cast<char>(single);
    // Decoding is needed because the byte need not equal its Unicode value: in 932 the half-width
    // katakana 0xB1 is U+FF71.
    wchar_t wide;
    if (MultiByteToWideChar(codePage, 0, &byte, 1, &wide, 1) != 1)
        return -1;
    *out = wide;
    return 0;
}

int LanguageFromKeyboardLayout()
{
    return LanguageOfLayoutId(LOWORD(reinterpret_cast<ULONG_PTR>(GetKeyboardLayout(0))));
}
