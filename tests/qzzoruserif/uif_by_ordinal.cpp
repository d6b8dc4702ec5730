/*
 * Loads the library at run time and fills the member function pointers by export ordinal, going
 * through Resolve for each one, so callers depend on the ordinals and not on the export names.
 */
#include "tests/qzzoruserif/uif_by_ordinal.h"

#include <windows.h>

namespace {

template <typename Function>
bool Resolve(HMODULE module, int ordinal, Function* out)
{
    *out = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    return *out != nullptr;
}

} // namespace

bool UifByOrdinal::Load()
{
    HMODULE module = LoadLibraryA("QzZorUserIF.dll");
    // The chain stops at the first ordinal that does not resolve: that pointer becomes null and
    // the later ones keep their old values. The pointers may be used only after a true result.
    return module && Resolve(module, 204, &InitContext) && Resolve(module, 41, &RegisterApplication)
           && Resolve(module, 153, &SetLanguage) && Resolve(module, 8, &Open) && Resolve(module, 59, &BeginAccess)
           && Resolve(module, 61, &EndAccess) && Resolve(module, 14, &Close)
           && Resolve(module, 42, &NotifyConnected) && Resolve(module, 180, &ExchangeFrame)
           && Resolve(module, 63, &ExchangeText) && Resolve(module, 70, &GetErrorText)
           && Resolve(module, 1, &QueryDword) && Resolve(module, 15, &RefreshConnection)
           && Resolve(module, 138, &ApplyDeviceSettings) && Resolve(module, 151, &IsAutoSetBlocked)
           && Resolve(module, 256, &GetInstallFolder) && Resolve(module, 282, &GetDeviceData);
}
