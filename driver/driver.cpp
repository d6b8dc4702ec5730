// Driver entry: pool choices and the framework driver object.
#include "driver/dispusb.h"

POOL_TYPE g_PoolType = NonPagedPoolNx;
BOOLEAN g_PoolZeroedBySystem = FALSE;
BOOLEAN g_TraceEnabled = FALSE;

namespace {

// Executable-free non-paged pool exists from the system version after 6.1.
POOL_TYPE PoolTypeForSystem()
{
    RTL_OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!NT_SUCCESS(RtlGetVersion(&version)))
        return NonPagedPool;
    const bool after61 = version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion > 1);
    return after61 ? NonPagedPoolNx : NonPagedPool;
}

// Asks the system whether it zeroes pool blocks; an older system has no
// such answer. Kept for the traces: the driver clears every block itself
// either way, since no allocation call promises a cleared block.
BOOLEAN SystemZeroesPool()
{
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, u"NtQuerySystemInformation");
    auto query = reinterpret_cast<QUERY_SYSTEM_INFORMATION>(MmGetSystemRoutineAddress(&name));
    if (query == nullptr)
        return FALSE;
    SYSTEM_POOL_ZEROING_INFORMATION info{};
    ULONG returned = 0;
    if (!NT_SUCCESS(query(SystemPoolZeroingInformation, &info, sizeof info, &returned)))
        return FALSE;
    return info.PoolZeroingSupportPresent ? TRUE : FALSE;
}

void TraceInit()
{
    if (g_TraceEnabled)
        DbgPrint("dispusb: tracing on\n");
}

void TraceShutdown()
{
    if (g_TraceEnabled)
        DbgPrint("dispusb: tracing off\n");
}

} // namespace

PVOID AllocatePool(SIZE_T size, ULONG tag) { return ExAllocatePoolZero(g_PoolType, size, tag); }

PVOID AllocatePagedPool(SIZE_T size, ULONG tag) { return ExAllocatePoolZero(PagedPool, size, tag); }

NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath)
{
    TraceInit();
    g_PoolType = PoolTypeForSystem();
    g_PoolZeroedBySystem = SystemZeroesPool();

    WDF_DRIVER_CONFIG config;
    WDF_DRIVER_CONFIG_INIT(&config, dispusb_EvtDeviceAdd);
    const NTSTATUS status =
        WdfDriverCreate(driverObject, registryPath, WDF_NO_OBJECT_ATTRIBUTES, &config, WDF_NO_HANDLE);
    if (!NT_SUCCESS(status)) {
        TraceShutdown();
        return STATUS_UNSUCCESSFUL;
    }
    return STATUS_SUCCESS;
}
