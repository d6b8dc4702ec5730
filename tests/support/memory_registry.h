// An in-memory registry for tests of the registry decisions.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/registry.h"

// Serves the IRegistry calls from a map in memory. Tests fill it with the calls that are not part
// of the interface, and both sides share m_keys, so what one writes the other reads next.
class CMemoryRegistry : public IRegistry {
public:
    using Data = std::variant<std::wstring, DWORD>;

    void SetString(RegistryRoot root, const std::wstring& key, const std::wstring& value, const std::wstring& text);
    void SetDword(RegistryRoot root, const std::wstring& key, const std::wstring& value, DWORD data);
    void AddKey(RegistryRoot root, const std::wstring& key);

    // view32 has no effect: both views see the same keys.
    bool ReadString(RegistryRoot root, const std::wstring& key, const std::wstring& value, size_t room,
                    std::wstring& text, bool view32 = false) const override;
    bool ReadDword(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                   DWORD& data) const override;
    bool KeyExists(RegistryRoot root, const std::wstring& key) const override;
    long WriteString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                     const std::wstring& text) override;

private:
    using KeyId = std::pair<RegistryRoot, std::wstring>;
    // Names match exactly, case included, and a key does not bring its parents: after adding A\B,
    // KeyExists is false for A.
    std::map<KeyId, std::map<std::wstring, Data>> m_keys;
};
