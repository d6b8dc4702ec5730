// Owners of Windows handles: each closes its handle once, when it goes, so
// no path can forget one. GDI objects have theirs in platform/ui/gdi.h.
#pragma once

#include <windows.h>

#include <utility>

// Traits give the handle type, its "none" value and how it is closed.
template <class Traits>
class CUniqueHandle {
    using Handle = typename Traits::Handle;


public:
    CUniqueHandle() = default;
    explicit CUniqueHandle(Handle handle) : m_handle(handle) {}
    ~CUniqueHandle() { Reset(); }
    CUniqueHandle(CUniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Traits::Invalid(); }
    Handle Release() { return std::exchange(m_handle, Traits::Invalid()); }
    void Reset(Handle handle = Traits::Invalid())
    {
        if (m_handle != Traits::Invalid())
            Traits::Close(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = Traits::Invalid();
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE handle) { ::CloseHandle(handle); }
};
struct FileHandleTraits : KernelHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
};
struct ModuleTraits {
    using Handle = HMODULE;
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE module) { ::FreeLibrary(module); }
};
struct FindTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { ::FindClose(handle); }
};
struct RegistryKeyTraits {
    using Handle = HKEY;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY key) { ::RegCloseKey(key); }
};

// A mutex, event, thread or process handle (null when there is none).
using KernelHandle = CUniqueHandle<KernelHandleTraits>;
// A file handle, whose "none" is INVALID_HANDLE_VALUE.
using FileHandle = CUniqueHandle<FileHandleTraits>;
using ModuleHandle = CUniqueHandle<ModuleTraits>;
using FindHandle = CUniqueHandle<FindTraits>;
using RegistryKey = CUniqueHandle<RegistryKeyTraits>;
