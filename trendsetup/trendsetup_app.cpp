/*
 * Starts the shared program base with this tool's settings and runs the main window as a modal
 * dialog.
 */
#include "trendsetup/trendsetup_app.h"

#include "trendsetup/trendsetup_dlg.h"
#include "trendsetup/trendsetup_settings.h"

CTrendSetupApp::CTrendSetupApp() : CToolApp(TREND_SETUP_SETTINGS) {}

void CTrendSetupApp::RunMainDialog()
{
    CTrendSetupDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
}

CTrendSetupApp& TheApp()
{
    return static_cast<CTrendSetupApp&>(TheToolApp());
}
