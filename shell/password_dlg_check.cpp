#include "shell/password_dlg_check.h"

namespace {
bool IsPasswordCharacter(wchar_t ch)
{
    return (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z');
}
}  // namespace

PasswordCheck CheckPasswordEntry(const CString& entry, const BYTE (&expected)[PASSWORD_LENGTH])
{
    CString text = entry;
    text.MakeUpper();
    for (wchar_t ch : text) {
        if (!IsPasswordCharacter(ch))
            return PasswordCheck::CharacterNotAllowed;
    }
    if (text.GetLength() > PASSWORD_LENGTH)
        return PasswordCheck::TooLong;
    // Only ASCII is left, so each character is its own single byte.
    BYTE typed[PASSWORD_LENGTH] = {};
    for (int i = 0; i < text.GetLength(); ++i)
        typed[i] = static_cast<BYTE>(text[static_cast<size_t>(i)]);
    for (int i = 0; i < PASSWORD_LENGTH; ++i) {
        if (typed[i] != expected[i])
            return PasswordCheck::Mismatch;
    }
    return PasswordCheck::Match;
}
