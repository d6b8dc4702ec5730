/*
 * Works through at most three names, building each and handing it to TryLoad, until one yields a
 * module, then swaps that module in as the resource handle. Once Load has returned, a non-null
 * m_hModule means a swap is outstanding, and Free undoes it once.
 */
#include "addons/autoset/resource_dll_loader.h"

#include "addons/autoset/resource_dll_name.h"

bool CResourceDllLoader::TryLoad(const std::string& name, bool fits, bool haveFolder)
{
    if (!fits || !haveFolder)
        return false;
    m_hModule = m_system.LoadLibrary(name);
    return m_hModule != nullptr;
}

bool CResourceDllLoader::Load(const CommContext* context, const char* baseName)
{
    // A second Load without this would save the old module's handle as the previous one and lose
    // the module itself.
    Free();
    m_nLanguage = context ? context->languageIndex : -1;
    const int variant = context ? context->variantNumber : -1;

    std::string folder;
    const bool haveFolder = m_system.LibraryFolder(folder);
    std::string name;
    if (m_nLanguage != -1) {
        const bool fits = BuildResourceDllName(folder, baseName, m_nLanguage, ResourceVariantSuffix(variant),
                                               NAME_CAPACITY, name);
        // Back to -1, so a failed first attempt enters the system-language branch just as a
        // missing context does.
        if (!TryLoad(name, fits, haveFolder))
            m_nLanguage = -1;
    }
    std::string systemName;
    if (m_nLanguage == -1) {
        m_nLanguage = static_cast<short>(ResourceLanguageOfSystem(m_system.SystemDefaultLanguage()));
        // The variant suffix is dropped from here on.
        const bool fits = BuildResourceDllName(folder, baseName, m_nLanguage, std::string(), NAME_CAPACITY, systemName);
        if (!TryLoad(systemName, fits, haveFolder)) {
            m_nLanguage = 0;
            // The English name goes into `name`, leaving systemName intact for the message.
            const bool englishFits =
                BuildResourceDllName(folder, baseName, 0, std::string(), FALLBACK_NAME_CAPACITY, name);
            if (!TryLoad(name, englishFits, haveFolder))
                m_system.ShowMessage("Can't find Resource DLL [" + systemName + "] !!!");
        }
    }
    m_nFinalLanguage = m_nLanguage;
    if (!m_hModule)
        return false;
    m_hPreviousResources = m_system.ResourceHandle();
    m_system.SetResourceHandle(m_hModule);
    return true;
}

void CResourceDllLoader::Free()
{
    if (!m_hModule)
        return;
    m_system.SetResourceHandle(m_hPreviousResources);
    m_system.FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_hPreviousResources = nullptr;
}
