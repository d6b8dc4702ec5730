/*
 * Implements the kernel routines a driver calls directly, as thin global functions over the
 * current CFramework. Pool requests, debug text and the system version go through that object, so
 * a setting changed there shows at the driver's next call. The pool-zeroing query is reached by
 * name: MmGetSystemRoutineAddress hands out a pointer to QuerySystemInformation, which then reads
 * the framework's setting. The interlocked and string routines need no framework, and the
 * interrupt level is kept per thread.
 */
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/driverfw/framework.h"
#include "platform/driverfw/irql.h"
#include "platform/driverfw/kernel_types.h"

namespace driverfw {

namespace {
thread_local KIRQL t_irql = PASSIVE_LEVEL;

NTSTATUS QuerySystemInformation(ULONG informationClass, PVOID information, ULONG length, PULONG returnLength)
{
    if (informationClass != SystemPoolZeroingInformation)
        return STATUS_NOT_IMPLEMENTED;
    // Set before the length check, so a caller probing with a null or short buffer still learns
    // the size it needs.
    if (returnLength != nullptr)
        *returnLength = sizeof(SYSTEM_POOL_ZEROING_INFORMATION);
    if (information == nullptr || length < sizeof(SYSTEM_POOL_ZEROING_INFORMATION))
        return STATUS_INFO_LENGTH_MISMATCH;
    static_cast<SYSTEM_POOL_ZEROING_INFORMATION*>(information)->PoolZeroingSupportPresent =
        CFramework::Current().PoolZeroing() ? TRUE : FALSE;
    return STATUS_SUCCESS;
}

std::atomic_ref<LONG> Atomic(LONG volatile* target)
{
    return std::atomic_ref<LONG>(*const_cast<LONG*>(target));
}
} // namespace

KIRQL CurrentIrql() { return t_irql; }
void SetIrql(KIRQL irql) { t_irql = irql; }

} // namespace driverfw

using driverfw::CFramework;

KIRQL KeGetCurrentIrql() { return driverfw::CurrentIrql(); }

void RtlInitUnicodeString(PUNICODE_STRING destination, const WCHAR* source)
{
    SIZE_T length = 0;
    while (source != nullptr && source[length] != 0)
        ++length;
    destination->Buffer = const_cast<PWCH>(source);
    destination->Length = static_cast<USHORT>(length * sizeof(WCHAR));
    // Both lengths count bytes, and only the maximum includes the terminator: u"ab" gives 4 and 6,
    // a null source 0 and 0.
    destination->MaximumLength = static_cast<USHORT>(source == nullptr ? 0 : (length + 1) * sizeof(WCHAR));
}

PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T size, ULONG tag)
{
    return CFramework::Current().PoolAllocate(type, size, tag, "pool block");
}

PVOID ExAllocatePoolZero(POOL_TYPE type, SIZE_T size, ULONG tag)
{
    return CFramework::Current().PoolAllocate(type, size, tag, "pool block", true);
}

// Passing the tag by address lets PoolFree tell a tagged free from ExFreePool, which passes null.
void ExFreePoolWithTag(PVOID block, ULONG tag) { CFramework::Current().PoolFree(block, &tag); }

void ExFreePool(PVOID block) { CFramework::Current().PoolFree(block, nullptr); }

// fetch_add yields the old value, so adding 1 returns the new one.
LONG InterlockedIncrement(LONG volatile* target) { return driverfw::Atomic(target).fetch_add(1) + 1; }

LONG InterlockedDecrement(LONG volatile* target) { return driverfw::Atomic(target).fetch_sub(1) - 1; }

LONG InterlockedExchange(LONG volatile* target, LONG value) { return driverfw::Atomic(target).exchange(value); }

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand)
{
    // On a mismatch this writes the current value into comparand; on a match comparand already
    // equals it. Either way the old value is returned: target 5, comparand 3 leaves 5 and returns
    // 5.
    driverfw::Atomic(target).compare_exchange_strong(comparand, exchange);
    return comparand;
}

ULONG DbgPrint(PCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    char line[512];
    // Longer output is cut to 511 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    CFramework::Current().AppendDebug(line);
    return 0;
}

NTSTATUS RtlGetVersion(RTL_OSVERSIONINFOW* version)
{
    if (version == nullptr)
        return STATUS_INVALID_PARAMETER;
    CFramework::Current().SystemVersion(&version->dwMajorVersion, &version->dwMinorVersion);
    version->dwBuildNumber = 0;
    version->dwPlatformId = 2;
    version->szCSDVersion[0] = 0;
    return STATUS_SUCCESS;
}

PVOID MmGetSystemRoutineAddress(PUNICODE_STRING name)
{
    if (name == nullptr || name->Buffer == nullptr || !CFramework::Current().QueryRoutinePresent())
        return nullptr;
    // Built from the byte length, so the name needs no terminator.
    const std::u16string wanted(name->Buffer, name->Length / sizeof(WCHAR));
    if (wanted != u"NtQuerySystemInformation" && wanted != u"ZwQuerySystemInformation")
        return nullptr;
    return reinterpret_cast<PVOID>(&driverfw::QuerySystemInformation);
}
