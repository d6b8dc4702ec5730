/*
 * Keeps keys and their values in one nested map and serves reads and writes from it. SetString,
 * SetDword and AddKey create the key they name, while WriteString needs it to exist, so a test
 * prepares its keys first. A read succeeds only when key, value and stored type all match;
 * otherwise the output keeps what it had.
 */
#include "tests/support/memory_registry.h"

void CMemoryRegistry::SetString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                               const std::wstring& text)
{
    m_keys[{root, key}][value] = text;
}

void CMemoryRegistry::SetDword(RegistryRoot root, const std::wstring& key, const std::wstring& value, DWORD data)
{
    m_keys[{root, key}][value] = data;
}

// Indexing alone creates an empty key; one that exists keeps its values.
void CMemoryRegistry::AddKey(RegistryRoot root, const std::wstring& key) { m_keys[{root, key}]; }

bool CMemoryRegistry::ReadString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                                size_t room, std::wstring& text, bool) const
{
    auto k = m_keys.find({root, key});
    if (k == m_keys.end())
        return false;
    auto v = k->second.find(value);
    if (v == k->second.end() || !std::holds_alternative<std::wstring>(v->second))
        return false;
    const std::wstring& stored = std::get<std::wstring>(v->second);
    // The room includes a terminating zero: 4 characters need a room of 5. A text that does not
    // fit fails whole and is not cut.
    if (stored.size() >= room)
        return false;
    text = stored;
    return true;
}

bool CMemoryRegistry::ReadDword(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                               DWORD& data) const
{
    auto k = m_keys.find({root, key});
    if (k == m_keys.end())
        return false;
    auto v = k->second.find(value);
    if (v == k->second.end() || !std::holds_alternative<DWORD>(v->second))
        return false;
    data = std::get<DWORD>(v->second);
    return true;
}

bool CMemoryRegistry::KeyExists(RegistryRoot root, const std::wstring& key) const
{
    return m_keys.count({root, key}) != 0;
}

long CMemoryRegistry::WriteString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                                 const std::wstring& text)
{
    // Looked up with find, since indexing would create the missing key.
    auto k = m_keys.find({root, key});
    if (k == m_keys.end())
        return 2;  // the key does not exist
    k->second[value] = text;
    return 0;
}
