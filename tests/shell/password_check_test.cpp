/*
 * Runs CheckPasswordEntry over a table of typed entries and the eight bytes they are compared
 * with. The cases fix that letters match in either case, that short passwords are padded with zero
 * bytes, and that a forbidden character is reported ahead of excess length.
 */
#include <gtest/gtest.h>

#include "shell/password_dlg_check.h"

namespace {

TEST(PasswordCheck, EntryAgainstTheDisplaysBytes)
{
    // Five characters and three zero bytes. "ABC120" must differ because '0' is 0x30, not the zero
    // byte at that place.
    const BYTE abc12[PASSWORD_LENGTH] = {'A', 'B', 'C', '1', '2', 0, 0, 0};
    const BYTE zeros[PASSWORD_LENGTH] = {};
    const BYTE full[PASSWORD_LENGTH] = {'Z', '9', 'Y', '8', 'X', '7', 'W', '6'};
    struct Case {
        const wchar_t* entry;
        // A reference to the array keeps its length in the type. The arrays above must outlive the
        // table.
        const BYTE (&expected)[PASSWORD_LENGTH];
        PasswordCheck result;
    };
    const Case cases[] = {
        {L"ABC12", abc12, PasswordCheck::Match},
        {L"abc12", abc12, PasswordCheck::Match},  // letters count in capitals
        {L"ABC1", abc12, PasswordCheck::Mismatch},
        {L"ABC120", abc12, PasswordCheck::Mismatch},  // '0' is not the padding zero
        {L"", zeros, PasswordCheck::Match},
        {L"", abc12, PasswordCheck::Mismatch},
        {L"Z9Y8X7W6", full, PasswordCheck::Match},
        {L"Z9Y8X7W", full, PasswordCheck::Mismatch},
        {L"ABC-1", abc12, PasswordCheck::CharacterNotAllowed},
        {L"AB C", abc12, PasswordCheck::CharacterNotAllowed},
        {L"\x00C4" L"BC", abc12, PasswordCheck::CharacterNotAllowed},  // a letter outside A-Z
        {L"\xFF21", abc12, PasswordCheck::CharacterNotAllowed},        // full-width A
        {L"Z9Y8X7W6A", full, PasswordCheck::TooLong},
        {L"ABCDEFGHI-", full, PasswordCheck::CharacterNotAllowed},  // the character is reported first
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPasswordEntry(CString(c.entry), c.expected), c.result) << "entry " << ::testing::PrintToString(std::wstring(c.entry));
}

}  // namespace
