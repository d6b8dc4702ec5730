#include <vector>

#include "platform/registry.h"

namespace {

HKEY RootKey(RegistryRoot root)
{
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

class KeyHandle {
public:
    KeyHandle(RegistryRoot root, const std::wstring& key, REGSAM access)
    {
        if (RegOpenKeyExW(RootKey(root), key.c_str(), 0, access, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~KeyHandle()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

class Win32Registry : public IRegistry {
public:
    bool ReadString(RegistryRoot root, const std::wstring& key, const std::wstring& value, size_t room,
                    std::wstring& text, bool view32) const override
    {
        KeyHandle handle(root, key, KEY_QUERY_VALUE | (view32 ? KEY_WOW64_32KEY : 0));
        if (!handle.get() || room == 0)
            return false;
        // One spare character so that a stored text without terminator still
        // ends inside the buffer.
        std::vector<wchar_t> buffer(room + 1, L'\0');
        DWORD type = 0;
        DWORD bytes = static_cast<DWORD>(room * sizeof(wchar_t));
        LONG rc = RegQueryValueExW(handle.get(), value.empty() ? nullptr : value.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return false;
        size_t chars = bytes / sizeof(wchar_t);
        size_t length = 0;
        while (length < chars && buffer[length] != L'\0')
            ++length;
        if (length >= room)
            return false;
        text.assign(buffer.data(), length);
        return true;
    }

    bool ReadDword(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                   DWORD& data) const override
    {
        KeyHandle handle(root, key, KEY_QUERY_VALUE);
        if (!handle.get())
            return false;
        DWORD type = 0;
        DWORD stored = 0;
        DWORD bytes = sizeof(stored);
        LONG rc = RegQueryValueExW(handle.get(), value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&stored),
                                   &bytes);
        if (rc != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof(stored))
            return false;
        data = stored;
        return true;
    }

    bool KeyExists(RegistryRoot root, const std::wstring& key) const override
    {
        return KeyHandle(root, key, KEY_QUERY_VALUE).get() != nullptr;
    }

    long WriteString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                     const std::wstring& text) override
    {
        HKEY handle = nullptr;
        LONG rc = RegOpenKeyExW(RootKey(root), key.c_str(), 0, KEY_WRITE, &handle);
        if (rc != ERROR_SUCCESS)
            return rc;
        rc = RegSetValueExW(handle, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
        return rc;
    }
};

}  // namespace

IRegistry& SystemRegistry()
{
    static Win32Registry registry;
    return registry;
}
