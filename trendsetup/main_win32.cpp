/*
 * Registers the common control classes, then runs the global application object, whose result
 * becomes the exit code.
 */
#include <windows.h>
#include <commctrl.h>

#include "trendsetup/trendsetup_app.h"

namespace {

CTrendSetupApp g_app;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return g_app.Run();
}
