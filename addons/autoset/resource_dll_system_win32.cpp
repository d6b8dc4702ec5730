/*
 * Carries out the loader's system requests with Win32 and MFC calls. The folder comes from the
 * communication library when it reports one, otherwise from the path of the module this code is
 * linked into.
 */
#include "addons/autoset/resource_dll_system_win32.h"

#include <cstring>

#include "platform/codepage/codepage.h"
#include "platform/ui/app.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr int FOLDER_SIZE = 261;

// The folder of this library itself.
bool OwnFolder(std::string& folder)
{
    char path[MAX_PATH + 1];
    // The image base address serves as this module's own handle; a null handle would name the
    // executable instead. A path that does not fit returns the buffer size, which the check below
    // rejects.
    const DWORD length = ::GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return false;
    const char* slash = std::strrchr(path, '\\');
    if (!slash)
        return false;
    // Cut before the backslash, because BuildResourceDllName adds its own.
    folder.assign(path, static_cast<size_t>(slash - path));
    return true;
}

} // namespace

bool CWin32ResourceDllSystem::LibraryFolder(std::string& folder)
{
    char scratch[FOLDER_SIZE] = {};
    char buffer[FOLDER_SIZE] = {};
    // An empty folder counts as none, since the built name would then start at the drive's root.
    if (m_library.GetInstallFolder(scratch, buffer, FOLDER_SIZE) != 0 && buffer[0] != '\0') {
        // The length is bounded by the buffer, even if no terminator was written.
        folder.assign(buffer, strnlen(buffer, sizeof buffer));
        return true;
    }
    // Never the search path: a library found there could be anyone's.
    return OwnFolder(folder);
}

void* CWin32ResourceDllSystem::LoadLibrary(const std::string& name)
{
    return ::LoadLibraryA(name.c_str());
}

void CWin32ResourceDllSystem::FreeLibrary(void* module)
{
    ::FreeLibrary(static_cast<HMODULE>(module));
}

WORD CWin32ResourceDllSystem::SystemDefaultLanguage()
{
    return ::GetSystemDefaultLangID();
}

void CWin32ResourceDllSystem::ShowMessage(const std::string& text)
{
    AfxMessageBox(DecodeCodePage(THREAD_ANSI_CODE_PAGE, text).c_str(), MB_OK);
}

void* CWin32ResourceDllSystem::ResourceHandle()
{
    return AfxGetResourceHandle();
}

void CWin32ResourceDllSystem::SetResourceHandle(void* module)
{
    AfxSetResourceHandle(static_cast<HINSTANCE>(module));
}
