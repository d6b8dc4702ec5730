// CTQWINApp: the library's one application object, alive while the library
// is loaded. The library's copy of the dialog layer is its module state: its
// own resource handle and its own message boxes.
#pragma once

#include "platform/ui/app.h"

class CTQWINApp : public CWinApp {
public:
    CTQWINApp() = default;
    ~CTQWINApp() override = default;
};
