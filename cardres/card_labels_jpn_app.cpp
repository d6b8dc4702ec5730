#include "cardres/card_labels_jpn_app.h"

// Constructed when the library loads, destroyed when it unloads.
CCardLabelsJpnApp theApp;

BOOL CCardLabelsJpnApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}
