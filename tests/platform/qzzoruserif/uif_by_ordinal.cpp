/*
 * Fills the function pointer members of UifByOrdinal from QzZorUserIF.dll, looking up exports by
 * number instead of by name. Load runs through the members in a fixed sequence and stops at the
 * first failure, so after a false result the later members keep the values they had before the
 * call. The library is not freed here, which keeps the resolved pointers usable after Load
 * returns.
 */
#include "tests/platform/qzzoruserif/uif_by_ordinal.h"

#include <windows.h>

#include "zd_qzzoruserif_ordinals.h"

namespace {

// The pointer type is deduced from the member passed in, and the cast accepts whatever address
// comes back. The ordinal and the member must therefore be paired correctly at the call.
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
    return module && Resolve(module, Ordinal::UifInitContext, &InitContext)
           && Resolve(module, Ordinal::UifRegisterApplication, &RegisterApplication)
           && Resolve(module, Ordinal::UifSetLanguage, &SetLanguage) && Resolve(module, Ordinal::UifOpen, &Open)
           && Resolve(module, Ordinal::UifBeginAccess, &BeginAccess)
           && Resolve(module, Ordinal::UifEndAccess, &EndAccess) && Resolve(module, Ordinal::UifClose, &Close)
           && Resolve(module, Ordinal::UifNotifyConnected, &NotifyConnected)
           && Resolve(module, Ordinal::UifExchangeFrame, &ExchangeFrame)
           && Resolve(module, Ordinal::UifExchangeText, &ExchangeText)
           && Resolve(module, Ordinal::UifGetErrorText, &GetErrorText)
           && Resolve(module, Ordinal::UifQueryDword, &QueryDword)
           && Resolve(module, Ordinal::UifRefreshConnection, &RefreshConnection)
           && Resolve(module, Ordinal::UifApplyDeviceSettings, &ApplyDeviceSettings)
           && Resolve(module, Ordinal::UifIsAutoSetBlocked, &IsAutoSetBlocked)
           && Resolve(module, Ordinal::UifGetInstallFolder, &GetInstallFolder)
           && Resolve(module, Ordinal::UifGetDeviceData, &GetDeviceData);
}
