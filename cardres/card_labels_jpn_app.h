// Application object of CardLabelsJpn.dll. The library exists for its
// resources; the object only lets the dialog layer start it like any
// library built on the layer.
#pragma once

#include "platform/ui/app.h"

class CCardLabelsJpnApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
