// Loads the library's per-language resource library for one call and makes
// it the resource handle: the context's language (and variant) first, then
// the system's language, then English, each by full path from the
// communication library's folder (this library's own folder when that gives
// none). The previous resource handle comes back before the library is
// freed, so nothing is ever loaded from a freed module.
#pragma once

#include <string>

#include "platform/wintypes.h"
#include "platform/qzzoruserif/comm_context.h"

// What the loader needs from the system, so that its order of attempts can
// be tested without one.
class IResourceDllSystem {
public:
    virtual ~IResourceDllSystem() = default;
    // The communication library's folder, else this library's own; false
    // when neither is known.
    virtual bool LibraryFolder(std::string& folder) = 0;
    // The loaded library, or null.
    virtual void* LoadLibrary(const std::string& name) = 0;
    virtual void FreeLibrary(void* module) = 0;
    virtual WORD SystemDefaultLanguage() = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void* ResourceHandle() = 0;
    virtual void SetResourceHandle(void* module) = 0;
};

class CResourceDllLoader {
public:
    // Buffers the names are built in, in characters with the terminator:
    // the first attempts and the last fallback.
    static constexpr std::size_t NAME_CAPACITY = 261;
    static constexpr std::size_t FALLBACK_NAME_CAPACITY = 256;

    explicit CResourceDllLoader(IResourceDllSystem& system) : m_system(system) {}
    ~CResourceDllLoader() { Free(); }
    CResourceDllLoader(const CResourceDllLoader&) = delete;
    CResourceDllLoader& operator=(const CResourceDllLoader&) = delete;

    // A null context counts as language -1 and variant -1. With no library
    // at all a message names the system-language attempt and the library's
    // own resources stay in use. True when a library was loaded.
    bool Load(const CommContext* context, const char* baseName);
    void Free();

    // The language of the library loaded (or last tried), -1 before a load.
    short Language() const { return m_nFinalLanguage; }

private:
    // Loads `name` when it fits and a folder is known.
    bool TryLoad(const std::string& name, bool fits, bool haveFolder);

    IResourceDllSystem& m_system;
    short m_nLanguage = -1;
    void* m_hModule = nullptr;
    short m_nFinalLanguage = -1;
    void* m_hPreviousResources = nullptr;
};
