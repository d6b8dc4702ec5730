// Registry access as the shell needs it, behind an interface so that the
// decisions built on it run on the host with an in-memory registry.
#pragma once

#include <string>

#include "platform/wintypes.h"

enum class RegistryRoot { LocalMachine, CurrentUser };

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // Reads a string value into room for `room` characters including the
    // terminator. A missing key or value, a value of another type, or a text
    // that does not fit counts as missing. `view32` opens the key in the
    // 32-bit registry view.
    virtual bool ReadString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                            size_t room, std::wstring& text, bool view32 = false) const = 0;
    // Reads a DWORD value; a missing key or value or another type is missing.
    virtual bool ReadDword(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                           DWORD& data) const = 0;
    virtual bool KeyExists(RegistryRoot root, const std::wstring& key) const = 0;
    // Writes a string value; returns the registry error code (0 = written).
    virtual long WriteString(RegistryRoot root, const std::wstring& key, const std::wstring& value,
                             const std::wstring& text) = 0;
};

#ifdef _WIN32
// The real registry of the process.
IRegistry& SystemRegistry();
#endif
