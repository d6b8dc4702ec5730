// The main dialog of WordBank_V3 in-process, with the program's application
// object behind it (constructed, not run): the sheet limits of Add and
// Delete, and the help it shows.
#include <windows.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include "tests/wordbank/windows/windows_test_support.h"
#include "wordbank/resource.h"
#include "wordbank/wordbank_app.h"
#include "wordbank/wordbank_dlg.h"

namespace {

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library.Loaded());
        app.m_pPlcInfo = std::make_unique<wordbank::CPlcInfo>();
        ASSERT_TRUE(LoadSamplePlcInfo(*app.m_pPlcInfo));
        ASSERT_TRUE(dialog.Create(IDD_WORDBANK_DIALOG));
        app.m_pMainWnd = &dialog;
    }
    void TearDown() override
    {
        PumpPosted();
        CDialog::SetModalInitHook(nullptr);
        app.m_pMainWnd = nullptr;
    }

    bool Enabled(int id) const { return ::IsWindowEnabled(dialog.GetDlgItem(id)) != FALSE; }
    // What a click of the button sends, whether the button is enabled or not.
    void Command(int id)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)));
    }
    // Appends sheets numbered by their position until `count` exist and shows
    // them as tabs, the first one selected.
    void GrowTo(size_t count)
    {
        while (dialog.PageCount() < count) {
            const size_t position = dialog.PageCount();
            ASSERT_NE(dialog.InsertPage(position, static_cast<WORD>(position), L"Sheet"), nullptr);
        }
        dialog.RebuildSheetTabs(0);
    }

    CLanguageLibrary library;
    CMessageBoxRecorder boxes;
    CWordBankApp app;
    CWordBankDlg dialog;
};

TEST_F(MainDialogTest, AddStopsAtTheSheetLimitAndADeletionMakesRoomAgain)
{
    GrowTo(MAX_SHEETS - 1);
    EXPECT_TRUE(Enabled(IDC_ADD_SHEET)) << "one below the limit";

    // The last sheet the limit allows, with the entry dialog's proposal.
    OnNextModal([](CDialog& entry) { ::PostMessageW(entry.GetDlgItem(IDOK), BM_CLICK, 0, 0); });
    Command(IDC_ADD_SHEET);
    ASSERT_EQ(dialog.PageCount(), size_t{MAX_SHEETS});
    ASSERT_NE(dialog.SelectedPage(), nullptr);
    EXPECT_EQ(dialog.SelectedPage()->m_nSheetNo, MAX_SHEETS - 1) << "the new sheet is selected";
    EXPECT_FALSE(Enabled(IDC_ADD_SHEET)) << "at the limit";
    EXPECT_TRUE(Enabled(IDC_DELETE_SHEET));

    // A command that comes anyway asks nothing and adds nothing.
    bool entryOpened = false;
    OnNextModal([&](CDialog& entry) {
        entryOpened = true;
        entry.EndDialog(IDOK);
    });
    Command(IDC_ADD_SHEET);
    EXPECT_FALSE(entryOpened);
    EXPECT_EQ(dialog.PageCount(), size_t{MAX_SHEETS});

    Command(IDC_DELETE_SHEET);
    EXPECT_EQ(boxes.calls.size(), 1u) << "the deletion was confirmed";
    EXPECT_EQ(dialog.PageCount(), size_t{MAX_SHEETS - 1});
    EXPECT_TRUE(Enabled(IDC_ADD_SHEET)) << "below the limit again";
}

TEST_F(MainDialogTest, DeleteIsOffWhileOneSheetIsLeft)
{
    EXPECT_FALSE(Enabled(IDC_DELETE_SHEET)) << "at start";
    GrowTo(2);
    EXPECT_TRUE(Enabled(IDC_DELETE_SHEET)) << "two sheets";

    Command(IDC_DELETE_SHEET);
    EXPECT_EQ(dialog.PageCount(), 1u);
    EXPECT_FALSE(Enabled(IDC_DELETE_SHEET)) << "one sheet left";
    EXPECT_TRUE(Enabled(IDC_ADD_SHEET));

    // A command that comes anyway asks nothing and deletes nothing.
    Command(IDC_DELETE_SHEET);
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(dialog.PageCount(), 1u);
}

// The help command goes past the dialog to the application, which opens the
// help file at its contents; F1 opens the dialog's own topic. Neither shows
// anything while HTML help is off.
TEST_F(MainDialogTest, HelpCommandShowsTheContentsAndF1TheDialogsTopic)
{
    app.m_strHelpPath = L"C:\\Suite\\Help.chm";
    const HelpRequests help = RequestHelp(dialog, app.m_bHtmlHelp);
    EXPECT_TRUE(help.f1Handled);
    const std::vector<HelpCall> expected = {{app.m_strHelpPath, HH_DISPLAY_TOC, 0},
                                            {app.m_strHelpPath, HH_HELP_CONTEXT, 1300}};
    EXPECT_EQ(help.shown, expected);
}

}  // namespace
