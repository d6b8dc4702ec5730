/*
 * Starts the program: the common control classes are registered before Run, whose result becomes
 * the exit code.
 */
#include <windows.h>
#include <commctrl.h>

#include "wordbank/wordbank_app.h"

namespace {

CWordBankApp g_app;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    return g_app.Run();
}
