// Stands in for the kernel's base types, status codes and the small
// run-time routines a function driver calls (pool, interlocked operations,
// debug print, system version). Never included together with the
// user-mode system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/class_guid.h"

using UCHAR = std::uint8_t;
using USHORT = std::uint16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using SIZE_T = std::size_t;
using BOOLEAN = std::uint8_t;
using NTSTATUS = LONG;
using PVOID = void*;
using PUCHAR = UCHAR*;
using PULONG = ULONG*;
using PULONG_PTR = ULONG_PTR*;
using PLONG = LONG*;
using WCHAR = char16_t;
using PWCH = WCHAR*;
using PCSTR = const char*;
using GUID = ClassGuid;
using LPCGUID = const GUID*;
using LONGLONG = std::int64_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_PENDING = 0x00000103;
inline constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = static_cast<NTSTATUS>(0x80000005);
inline constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001);
inline constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = static_cast<NTSTATUS>(0xC0000002);
inline constexpr NTSTATUS STATUS_INFO_LENGTH_MISMATCH = static_cast<NTSTATUS>(0xC0000004);
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
inline constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = static_cast<NTSTATUS>(0xC000000E);
inline constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = static_cast<NTSTATUS>(0xC0000010);
inline constexpr NTSTATUS STATUS_ACCESS_DENIED = static_cast<NTSTATUS>(0xC0000022);
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034);
inline constexpr NTSTATUS STATUS_DELETE_PENDING = static_cast<NTSTATUS>(0xC0000056);
inline constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = static_cast<NTSTATUS>(0xC000009A);
inline constexpr NTSTATUS STATUS_DEVICE_DATA_ERROR = static_cast<NTSTATUS>(0xC000009C);
inline constexpr NTSTATUS STATUS_DEVICE_NOT_CONNECTED = static_cast<NTSTATUS>(0xC000009D);
inline constexpr NTSTATUS STATUS_PIPE_BUSY = static_cast<NTSTATUS>(0xC00000AE);
inline constexpr NTSTATUS STATUS_IO_TIMEOUT = static_cast<NTSTATUS>(0xC00000B5);
inline constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BB);
inline constexpr NTSTATUS STATUS_CANCELLED = static_cast<NTSTATUS>(0xC0000120);
inline constexpr NTSTATUS STATUS_DEVICE_CONFIGURATION_ERROR = static_cast<NTSTATUS>(0xC0000182);
inline constexpr NTSTATUS STATUS_INVALID_DEVICE_STATE = static_cast<NTSTATUS>(0xC0000184);

struct UNICODE_STRING {
    USHORT Length;        // bytes, without a terminator
    USHORT MaximumLength; // bytes
    PWCH Buffer;
};
using PUNICODE_STRING = UNICODE_STRING*;
using PCUNICODE_STRING = const UNICODE_STRING*;

void RtlInitUnicodeString(PUNICODE_STRING destination, const WCHAR* source);

// Pool. The driver picks the type by system version; only the
// non-paged kinds may be touched at dispatch level.
enum POOL_TYPE { NonPagedPool = 0, PagedPool = 1, NonPagedPoolNx = 512 };
// Like the real allocator: the block comes back holding whatever the pool
// held before, whatever the pool-zeroing query answers.
PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T size, ULONG tag);
// A block cleared before it is handed out.
PVOID ExAllocatePoolZero(POOL_TYPE type, SIZE_T size, ULONG tag);
void ExFreePoolWithTag(PVOID block, ULONG tag);
void ExFreePool(PVOID block);

// Interrupt request levels the checks know about.
using KIRQL = UCHAR;
inline constexpr KIRQL PASSIVE_LEVEL = 0;
inline constexpr KIRQL DISPATCH_LEVEL = 2;
KIRQL KeGetCurrentIrql();

LONG InterlockedIncrement(LONG volatile* target);
LONG InterlockedDecrement(LONG volatile* target);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);

// Debug output; the stand-in keeps it for tests to read.
ULONG DbgPrint(PCSTR format, ...);

struct RTL_OSVERSIONINFOW {
    ULONG dwOSVersionInfoSize;
    ULONG dwMajorVersion;
    ULONG dwMinorVersion;
    ULONG dwBuildNumber;
    ULONG dwPlatformId;
    WCHAR szCSDVersion[128];
};
NTSTATUS RtlGetVersion(RTL_OSVERSIONINFOW* version);

// Looks a system routine up by name; the stand-in knows
// "NtQuerySystemInformation" and "ZwQuerySystemInformation".
PVOID MmGetSystemRoutineAddress(PUNICODE_STRING name);

inline constexpr ULONG SystemPoolZeroingInformation = 227;
struct SYSTEM_POOL_ZEROING_INFORMATION {
    BOOLEAN PoolZeroingSupportPresent;
};
using QUERY_SYSTEM_INFORMATION = NTSTATUS (*)(ULONG informationClass, PVOID information, ULONG length,
                                              PULONG returnLength);

inline void RtlZeroMemory(void* destination, SIZE_T length)
{
    std::memset(destination, 0, length);
}

inline void RtlCopyMemory(void* destination, const void* source, SIZE_T length)
{
    std::memcpy(destination, source, length);
}
