/*
 * Implements the registry interface on the Win32 API. Each call opens its key anew with just the
 * access it needs, holds it in a local RegistryKey and does one operation, so the object keeps no
 * state between calls. The reads turn a failure into false and leave the caller's output as it
 * was, while WriteString passes the error code on.
 */
#include <vector>

#include "platform/handles.h"
#include "platform/registry.h"

namespace {

HKEY RootKey(RegistryRoot root)
{
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

RegistryKey OpenKey(RegistryRoot root, const std::wstring& key, REGSAM access)
{
    HKEY handle = nullptr;
    // Opens but never creates, so a missing key and a refused access both give the empty
    // RegistryKey that callers test for.
    if (RegOpenKeyExW(RootKey(root), key.c_str(), 0, access, &handle) != ERROR_SUCCESS)
        return RegistryKey();
    return RegistryKey(handle);
}

class CWin32Registry : public IRegistry {
public:
    bool ReadString(RegistryRoot root, const std::wstring& key, const std::wstring& value, size_t room,
                    std::wstring& text, bool view32) const override
    {
        const RegistryKey handle = OpenKey(root, key, KEY_QUERY_VALUE | (view32 ? KEY_WOW64_32KEY : 0));
        if (!handle || room == 0)
            return false;
        // One spare character so that a stored text without terminator still
        // ends inside the buffer.
        std::vector<wchar_t> buffer(room + 1, L'\0');
        DWORD type = 0;
        // Offers the buffer without its spare character; a longer text makes the query fail and so
        // counts as missing.
        DWORD bytes = static_cast<DWORD>(room * sizeof(wchar_t));
        // A null name reads the key's default value.
        LONG rc = RegQueryValueExW(handle.Get(), value.empty() ? nullptr : value.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return false;
        size_t chars = bytes / sizeof(wchar_t);
        size_t length = 0;
        while (length < chars && buffer[length] != L'\0')
            ++length;
        // With room 4, a stored "abc" with terminator gives length 3 and passes; "abcd" without
        // one also fills the 8 bytes but gives length 4, leaving no room for a terminator.
        if (length >= room)
            return false;
        text.assign(buffer.data(), length);
        return true;
    }

    bool ReadDword(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                   DWORD& data) const override
    {
        const RegistryKey handle = OpenKey(root, key, KEY_QUERY_VALUE);
        if (!handle)
            return false;
        DWORD type = 0;
        DWORD stored = 0;
        DWORD bytes = sizeof(stored);
        LONG rc = RegQueryValueExW(handle.Get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                                   &bytes);
        // The registry does not tie a value's type to its size, so a REG_DWORD of fewer than 4
        // bytes is refused too.
        if (rc != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof(stored))
            return false;
        data = stored;
        return true;
    }

    bool KeyExists(RegistryRoot root, const std::wstring& key) const override
    {
        // A key that exists but may not be opened for queries also gives false.
        return static_cast<bool>(OpenKey(root, key, KEY_QUERY_VALUE));
    }

    long WriteString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                     const std::wstring& text) override
    {
        HKEY opened = nullptr;
        const LONG rc = RegOpenKeyExW(RootKey(root), key.c_str(), 0, KEY_WRITE, &opened);
        if (rc != ERROR_SUCCESS)
            return rc;
        const RegistryKey handle(opened);
        // The size is in bytes and includes the terminator: "abc" is written as 8.
        return RegSetValueExW(handle.Get(), value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
};

}  // namespace

IRegistry& SystemRegistry()
{
    static CWin32Registry registry;
    return registry;
}
