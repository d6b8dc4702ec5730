// The main dialog of TrendSetup_V3 in-process, with the program's
// application object behind it (constructed, not run): the help it shows.
#include <windows.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include "platform/resmodule.h"
#include "tests/support/resource_library.h"
#include "tests/platform/ui/ui_test_support.h"
#include "trendsetup/resource.h"
#include "trendsetup/trendsetup_app.h"
#include "trendsetup/trendsetup_dlg.h"

namespace {

// The help command goes past the dialog to the application, which opens the
// help file at its contents; F1 opens the dialog's own topic. Neither shows
// anything while HTML help is off.
TEST(TrendSetupMainDialog, HelpCommandShowsTheContentsAndF1TheDialogsTopic)
{
    CResourceLibrary library(L"RES_TRD_ENU.dll", true);
    ASSERT_NE(library.get(), nullptr);
    SetResourceModule(library.get());
    CTrendSetupApp app;
    CTrendSetupDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_TRENDSETUP_DIALOG));

    app.m_strHelpPath = L"C:\\Suite\\Help.chm";
    const HelpRequests help = RequestHelp(dialog, app.m_bHtmlHelp);
    dialog.DestroyWindow();
    SetResourceModule(nullptr);

    EXPECT_TRUE(help.f1Handled);
    const std::vector<HelpCall> expected = {{app.m_strHelpPath, HH_DISPLAY_TOC, 0},
                                            {app.m_strHelpPath, HH_HELP_CONTEXT, 1200}};
    EXPECT_EQ(help.shown, expected);
}

}  // namespace
