// Entry point of a library built on the application object. The object is
// constructed with the library's other globals before the entry runs; its
// InitInstance decides whether the load succeeds, and ExitInstance runs
// when the library is unloaded. Strings and dialogs come from the library.
#include <windows.h>

#include "platform/ui/app.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    CWinApp* app = AfxGetApp();
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        ::DisableThreadLibraryCalls(instance);
        AfxSetResourceHandle(instance);
        return app ? app->InitInstance() : TRUE;
    case DLL_PROCESS_DETACH:
        if (app)
            app->ExitInstance();
        return TRUE;
    default:
        return TRUE;
    }
}
