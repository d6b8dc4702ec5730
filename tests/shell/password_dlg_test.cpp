/*
 * Drives the password dialog through its real window and message queue. RunPassword installs a
 * hook that lets a test post its input, then DoModal works through that input in the order posted.
 * Steps that look at the dialog are posted too, so they see the result of the input ahead of them.
 * Each run has to end with an accepted OK or a posted cancel, or DoModal would not return.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/password_dlg.h"
#include "tests/platform/ui/ui_test_support.h"
#include "trendsetup/resource.h"

namespace {

const PasswordDialogIds& Ids()
{
    return TREND_SETUP_DIALOG_IDS.password;
}

// Runs the dialog modally; `drive` posts the user's input once it is up.
INT_PTR RunPassword(CPasswordDlg& dialog, const std::function<void(CPasswordDlg&, HWND edit)>& drive)
{
    // The hook must be set before DoModal, which blocks until the dialog closes. It captures this
    // function's parameters by reference, so it is removed again before returning.
    CDialog::SetModalInitHook([&](CDialog&) { drive(dialog, dialog.GetDlgItem(IDC_PASSWORD_EDIT)); });
    INT_PTR result = dialog.DoModal();
    CDialog::SetModalInitHook(nullptr);
    return result;
}

void PostOk(CPasswordDlg& dialog)
{
    ::PostMessageW(dialog.GetDlgItem(IDOK), BM_CLICK, 0, 0);
}

TEST(PasswordDialog, TypedLettersBecomeCapitalsAndANinthCharacterIsRefused)
{
    CPasswordDlg dialog(Ids(), nullptr);
    CString afterFive, afterNine;
    RunPassword(dialog, [&](CPasswordDlg& self, HWND edit) {
        PostChars(edit, L"abc12");
        // edit is copied because this parameter is gone by the time the queued step runs; the
        // strings outlive DoModal and can be captured by reference.
        PostStep([&, edit] { afterFive = CWnd::FromHandlePermanent(::GetParent(edit))->GetDlgItemText(IDC_PASSWORD_EDIT); });
        PostChars(edit, L"xyz9q");
        PostStep([&, edit] {
            afterNine = CWnd::FromHandlePermanent(::GetParent(edit))->GetDlgItemText(IDC_PASSWORD_EDIT);
        });
        ::PostMessageW(self, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(afterFive, L"ABC12");
    // Ten characters were typed in total. The field stops at eight, so the 9 and the q are
    // dropped.
    EXPECT_EQ(afterNine, L"ABC12XYZ");
}

TEST(PasswordDialog, MatchingEntryEndsWithOkAndStoresTheCheckBox)
{
    CPasswordDlg dialog(Ids(), nullptr);
    // -1 is no check box state, so it shows whether the dialog stored anything.
    int checked = -1;
    dialog.m_pCheckResult = &checked;
    std::memcpy(dialog.m_expectedPassword, "ABC12\0\0\0", 8);
    CMessageBoxRecorder boxes;
    INT_PTR result = RunPassword(dialog, [](CPasswordDlg& self, HWND edit) {
        ::PostMessageW(self.GetDlgItem(IDC_PASSWORD_CHECK), BM_CLICK, 0, 0);
        PostChars(edit, L"abc12");
        PostOk(self);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(PasswordDialog, RefusedEntriesShowTheirMessageAndClearTheField)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* typed;  // typed into the field
        const wchar_t* set;    // or put there whole, past the typing limit
        UINT message;
    };
    // Each case sets either typed or set. The empty entry is a non-null string without characters,
    // so it takes the typing path and OK meets an empty field.
    const Case cases[] = {
        {L"wrong password", L"ABC13", nullptr, IDS_PASSWORD_MISMATCH},
        {L"dash", L"ABC-1", nullptr, IDS_PASSWORD_CHARACTER},
        {L"blank", L"AB 1", nullptr, IDS_PASSWORD_CHARACTER},
        {L"nine characters", nullptr, L"ABC123456", IDS_PASSWORD_TOO_LONG},
        {L"empty against a password", L"", nullptr, IDS_PASSWORD_MISMATCH},
    };
    for (const Case& c : cases) {
        CPasswordDlg dialog(Ids(), nullptr);
        int checked = -1;
        dialog.m_pCheckResult = &checked;
        std::memcpy(dialog.m_expectedPassword, "ABC12\0\0\0", 8);
        CMessageBoxRecorder boxes;
        CString fieldAfter = L"unset";
        bool focusOnField = false;
        INT_PTR result = RunPassword(dialog, [&](CPasswordDlg& self, HWND edit) {
            if (c.typed)
                PostChars(edit, c.typed);
            else
                ::SetWindowTextW(edit, c.set);
            PostOk(self);
            // Queued behind the OK click, so it sees the field after the refusal. The cancel it
            // posts is what ends the modal loop, as the refused OK leaves the dialog open.
            PostStep([&, edit] {
                fieldAfter = self.GetDlgItemText(IDC_PASSWORD_EDIT);
                focusOnField = ::GetFocus() == edit;
                self.PostMessage(WM_COMMAND, IDCANCEL);
            });
        });
        EXPECT_EQ(result, IDCANCEL) << c.name << ": the dialog stays open after a refusal";
        ASSERT_EQ(boxes.calls.size(), 1u) << c.name;
        EXPECT_EQ(boxes.calls[0].stringId, c.message) << c.name;
        EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_OK)) << c.name;
        EXPECT_EQ(fieldAfter, L"") << c.name;
        EXPECT_TRUE(focusOnField) << c.name;
        // Neither the refusal nor the cancel may store the check box.
        EXPECT_EQ(checked, -1) << c.name;
    }
}

// The expected password is not set here, so the test also relies on a new dialog starting with
// zero bytes there.
TEST(PasswordDialog, EmptyEntryMatchesAnAllZeroPassword)
{
    CPasswordDlg dialog(Ids(), nullptr);
    CMessageBoxRecorder boxes;
    EXPECT_EQ(RunPassword(dialog, [](CPasswordDlg& self, HWND) { PostOk(self); }), IDOK);
    EXPECT_TRUE(boxes.calls.empty());
}

}  // namespace
