// Typing into the item list on a Japanese system. Wine cannot switch the
// keyboard layout of a running program (ActivateKeyboardLayout fails with
// ERROR_CALL_NOT_IMPLEMENTED); its layout follows the locale the program
// starts in, so this test program runs in a Japanese locale of its own.
#include "tests/wordbank/windows/list_fixture.h"
#include "tests/wordbank/windows/page_fixture.h"

namespace {

// Under a Japanese keyboard layout a full-width digit typed into the editor
// arrives as its ASCII digit; a kanji has no single-byte form and is dropped.
TEST_F(ItemListTest, TypedCharactersAreConvertedUnderTheKeyboardLayoutsLanguage)
{
    ASSERT_EQ(LOWORD(reinterpret_cast<ULONG_PTR>(::GetKeyboardLayout(0))), 0x0411);
    list().SetCursorCell(1, 3);
    PostChars(list(), L"1");
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    PostToFocus(L"\xFF12\x6F22\xFF13");  // full-width 2, a kanji, full-width 3
    PumpPosted();
    EXPECT_EQ(list().m_pEdit->GetWindowText(), L"123");
}

// A full-width katakana typed into an ASCII cell becomes its half-width
// form, a character above 0xFF: the item cannot hold it, so the value is
// refused with its message and stays.
TEST_F(PageTest, AHalfWidthKatakanaIsRefusedByAnAsciiItem)
{
    ASSERT_EQ(LOWORD(reinterpret_cast<ULONG_PTR>(::GetKeyboardLayout(0))), 0x0411);
    AddItem(0, 0, 0x4142, FORMAT_ASCII);
    list().SetCursorCell(1, 0);
    list().SetFocus();
    PostKey(list(), VK_RETURN);
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    PostChars(::GetFocus(), L"\x30A2");  // full-width katakana A
    PumpPosted();
    ASSERT_NE(list().m_pEdit, nullptr);
    EXPECT_EQ(list().m_pEdit->GetWindowText(), L"\xFF71");
    CMessageBoxRecorder boxes;
    PostKey(::GetFocus(), VK_RETURN);
    PumpPosted();
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].stringId, static_cast<UINT>(IDS_INVALID_ENTRY));
    EXPECT_EQ(Item(0)->value, 0x4142);
    EXPECT_EQ(list().GetItemText(0, 1), L"AB");
}

}  // namespace
