// The system side of the resource-library loader inside QzTqWin.
#pragma once

#include "addons/autoset/autoset_library.h"
#include "addons/autoset/resource_dll_loader.h"

// Implements the loader's system interface on top of one IAutoSetLibrary. The library is held by
// reference, so it must outlive this object. Modules pass through as untyped pointers, both when
// loaded and as the current resource handle.
class CWin32ResourceDllSystem : public IResourceDllSystem {
public:
    explicit CWin32ResourceDllSystem(IAutoSetLibrary& library) : m_library(library) {}

    bool LibraryFolder(std::string& folder) override;
    void* LoadLibrary(const std::string& name) override;
    void FreeLibrary(void* module) override;
    WORD SystemDefaultLanguage() override;
    void ShowMessage(const std::string& text) override;
    void* ResourceHandle() override;
    void SetResourceHandle(void* module) override;

private:
    IAutoSetLibrary& m_library;
};
