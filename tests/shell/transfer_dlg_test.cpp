/*
 * Opens the transfer dialog next to a real main window and checks the state the two share through
 * the app object: m_bCancel, m_pTransferDlg and whether the main window takes input. The fixture
 * makes the main window first, because the dialog disables it on opening and must enable it again
 * however it ends. User actions arrive as window messages, sent or posted and then pumped, and the
 * results are read back from the controls. Cancelling only raises the flag and changes what is
 * shown; ending the transfer is left to the code that opened the dialog.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shell/transfer_dlg.h"
#include "tests/platform/ui/test_dialogs.h"
#include "tests/platform/ui/ui_test_support.h"
#include "tools/automation/window_capture.h"
#include "trendsetup/resource.h"

namespace {

// The main window is a modeless dialog; the transfer dialog runs beside it
// while the test pumps messages, as the display link's waits do.
class TransferDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.Create(IDD_TEST_MAIN));
        main.ShowWindow(SW_SHOW);
        app.m_pMainWnd = &main;
        app.m_bCancel = 1;  // left over from an earlier transfer
    }
    // The app object is not owned by the fixture, so its pointer is cleared before the member main
    // is destroyed.
    void TearDown() override { app.m_pMainWnd = nullptr; }

    CString MessageText(const CTransferMessageDlg& dialog) const
    {
        return dialog.GetDlgItemText(IDC_TRANSFER_MESSAGE);
    }
    bool Visible(const CTransferMessageDlg& dialog, int id) const
    {
        // IsWindowVisible also looks at the parents, so a control counts as visible only while the
        // dialog itself is shown.
        return ::IsWindowVisible(dialog.GetDlgItem(id)) != FALSE;
    }

    CTestApp& app = TheTestApp();
    CDialog main{IDD_TEST_MAIN};
};

TEST_F(TransferDialogTest, OpeningDisablesTheMainWindowAndClosingRestoresIt)
{
    {
        CTransferMessageDlg dialog(app, &main);
        ASSERT_TRUE(dialog.IsOpen());
        EXPECT_FALSE(::IsWindowEnabled(main));
        EXPECT_TRUE(::IsWindowEnabled(dialog));
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_EQ(app.m_bCancel, 0);
        EXPECT_EQ(app.m_pTransferDlg, &dialog);
        EXPECT_TRUE(Visible(dialog, IDCANCEL));

        // A sent message has been handled when the call returns, so the checks below need no pump.
        // A bare WM_CLOSE ends the dialog, whereas SC_CLOSE from the user's close box is treated
        // as a cancel.
        dialog.SendMessage(WM_CLOSE);  // the owner's end of the transfer
        EXPECT_FALSE(dialog.IsOpen());
        EXPECT_TRUE(::IsWindowEnabled(main));
        EXPECT_EQ(app.m_pTransferDlg, nullptr);
    }
    // An owner that leaves without closing does not leave the program locked.
    {
        CTransferMessageDlg dialog(app, &main);
        EXPECT_FALSE(::IsWindowEnabled(main));
    }
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_EQ(app.m_pTransferDlg, nullptr);
}

TEST_F(TransferDialogTest, ProgressIsShownOnlyWhenBothCountsAreAtLeastOne)
{
    CTransferMessageDlg dialog(app, &main);
    struct Case {
        int done, total;
        const wchar_t* shown;
    };
    // One count below 1 is enough to drop the suffix: 0 of 10, 3 of 0 and -1 of 5 all leave the
    // plain text.
    const Case cases[] = {
        {3, 10, L"Reading  ( 3 / 10 )"},
        {1, 1, L"Reading  ( 1 / 1 )"},
        {0, 10, L"Reading"},
        {3, 0, L"Reading"},
        {-1, 5, L"Reading"},
    };
    for (const Case& c : cases) {
        dialog.SetMessage(L"Reading", c.done, c.total);
        EXPECT_EQ(MessageText(dialog), c.shown) << c.done << "/" << c.total;
    }
    // SetProgress changes the counts alone and keeps the text of the last SetMessage, here
    // "Reading".
    dialog.SetProgress(4, 9);
    EXPECT_EQ(MessageText(dialog), L"Reading  ( 4 / 9 )");
    // A null text is stored as empty, but the counts still show, so the line starts with the two
    // spaces that normally part text and counts.
    dialog.SetMessage(nullptr, 4, 9);
    EXPECT_EQ(dialog.GetMessageText(), L"");
    EXPECT_EQ(MessageText(dialog), L"  ( 4 / 9 )");

    dialog.ShowBusyNotice(L"Display busy");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_BUSY_NOTICE), L"Display busy");
    EXPECT_TRUE(Visible(dialog, IDC_BUSY_NOTICE));
    EXPECT_FALSE(Visible(dialog, IDC_TRANSFER_MESSAGE));
    dialog.ShowBusyNotice(nullptr);  // keeps the text it has
    EXPECT_EQ(dialog.GetDlgItemText(IDC_BUSY_NOTICE), L"Display busy");
    dialog.HideBusyNotice();
    EXPECT_FALSE(Visible(dialog, IDC_BUSY_NOTICE));
    EXPECT_TRUE(Visible(dialog, IDC_TRANSFER_MESSAGE));
    dialog.Close();
}

TEST_F(TransferDialogTest, CancelSetsTheFlagShowsTheCancelTextAndHidesTheButton)
{
    CTransferMessageDlg dialog(app, &main);
    dialog.SetMessage(L"Reading", 3, 10);
    ::SendMessageW(dialog.GetDlgItem(IDCANCEL), BM_CLICK, 0, 0);
    PumpWaitingMessages();
    EXPECT_EQ(app.m_bCancel, 1);
    EXPECT_EQ(MessageText(dialog), L"Cancelling the transfer...");
    // With the done count at 0 the suffix is dropped, so the old "( 3 / 10 )" does not trail
    // behind the cancel text.
    EXPECT_EQ(dialog.m_nDone, 0);
    EXPECT_FALSE(Visible(dialog, IDCANCEL));
    EXPECT_TRUE(dialog.IsOpen()) << "the transfer's owner closes the window";
    EXPECT_FALSE(::IsWindowEnabled(main));

    dialog.Close();
    EXPECT_EQ(app.m_bCancel, 0) << "the next transfer must not start cancelled";
    EXPECT_TRUE(::IsWindowEnabled(main));
}

TEST_F(TransferDialogTest, UserClosingTheWindowActsAsCancel)
{
    // The two key presses go to the Cancel button, a control inside the dialog, as they would if
    // it had the focus; the close box command goes to the dialog itself. Bit 29 in the Alt+F4 row
    // marks the Alt key as held down.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool toButton;
    };
    const Case cases[] = {
        {"close box", WM_SYSCOMMAND, SC_CLOSE, 0, false},
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 1 << 29, true},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, 1, true},
    };
    for (const Case& c : cases) {
        // Each row needs a new dialog, since a cancel hides the button and leaves the flag at 1;
        // opening sets the flag back to 0.
        CTransferMessageDlg dialog(app, &main);
        ASSERT_TRUE(dialog.IsOpen()) << c.name;
        ::PostMessageW(c.toButton ? dialog.GetDlgItem(IDCANCEL) : dialog.m_hWnd, c.message, c.wParam, c.lParam);
        PumpWaitingMessages();
        EXPECT_EQ(app.m_bCancel, 1) << c.name;
        EXPECT_TRUE(dialog.IsOpen()) << c.name;
        EXPECT_FALSE(::IsWindowEnabled(main)) << c.name;
        EXPECT_EQ(MessageText(dialog), L"Cancelling the transfer...") << c.name;
        dialog.Close();
        EXPECT_TRUE(::IsWindowEnabled(main)) << c.name;
    }
}

TEST_F(TransferDialogTest, WithoutCancelNothingCancels)
{
    // The third argument opens the dialog without its Cancel button. The close command and a
    // direct IDCANCEL must then both be ignored, not just the missing button.
    CTransferMessageDlg dialog(app, &main, 1);
    EXPECT_FALSE(Visible(dialog, IDCANCEL));
    ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpWaitingMessages();
    EXPECT_EQ(app.m_bCancel, 0);
    EXPECT_TRUE(dialog.IsOpen());
    dialog.ShowCancelButton();
    EXPECT_TRUE(Visible(dialog, IDCANCEL));
    ::SendMessageW(dialog.GetDlgItem(IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(app.m_bCancel, 1);
    dialog.Close();
}

TEST_F(TransferDialogTest, ASecondTransferCannotStartInsideTheFirst)
{
    CTransferMessageDlg first(app, &main);
    {
        // The inner dialog fails to open, and its destruction at the closing brace must neither
        // clear m_pTransferDlg nor enable the main window, as both still belong to the first.
        CTransferMessageDlg second(app, &main);
        EXPECT_FALSE(second.IsOpen());
        second.SetMessage(L"ignored", 1, 2);  // harmless without a window
    }
    EXPECT_EQ(app.m_pTransferDlg, &first);
    EXPECT_FALSE(::IsWindowEnabled(main));
    first.Close();
    CTransferMessageDlg third(app, &main);
    EXPECT_TRUE(third.IsOpen());
    third.Close();
}

TEST_F(TransferDialogTest, ScreenshotForAPerson)
{
    CTransferMessageDlg dialog(app, &main);
    dialog.SetMessage(L"Reading the sampling data", 3, 10);
    // Pumping lets the pending paint messages run before the window is captured.
    PumpWaitingMessages();
    EXPECT_TRUE(SaveWindowImage(dialog, L"transfer_dialog.png", BlankCapture::Refuse));
    dialog.Close();
}

}  // namespace
