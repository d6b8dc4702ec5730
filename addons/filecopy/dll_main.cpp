// Entry point of the library. There is no C++ run-time library to construct
// static objects, so the application object is built here when the library
// loads and destroyed when it unloads.
#include "addons/filecopy/placement_new.h"
#include "addons/filecopy/zor_ex_dll_app.h"

namespace {

constexpr unsigned long PROCESS_DETACH = 0;
constexpr unsigned long PROCESS_ATTACH = 1;

alignas(CZorExDllApp) unsigned char theAppStorage[sizeof(CZorExDllApp)];
CZorExDllApp* theApp;

}  // namespace

extern "C" int __stdcall ZorExDllEntry(void* instance, unsigned long reason, void*)
{
    if (reason == PROCESS_ATTACH) {
        theApp = new (theAppStorage) CZorExDllApp(instance);
    } else if (reason == PROCESS_DETACH && theApp != nullptr) {
        theApp->~CZorExDllApp();
        theApp = nullptr;
    }
    return 1;
}
