// The application object of TrendSetup_V3: the program base with the
// sampling reader's settings, its main dialog and its CSV option.
#pragma once

#include "app/tool_app.h"

class CTrendSetupApp : public CToolApp {
public:
    CTrendSetupApp();

    int m_nCsvOption = 0;

protected:
    void RunMainDialog() override;
};

CTrendSetupApp& TheApp();
