/*
 * Feeds the process's own registry, program path, Windows version and g_uiLanguage to the
 * registry-based functions of the same names. Help display and keyboard layouts go straight to
 * Windows instead, except that a viewer kept in g_helpViewer takes over the help calls while it is
 * set.
 */
#include "core/language.h"

#include <htmlhelp.h>

#include <vector>

namespace {

HelpViewer g_helpViewer;

CString ProgramPath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return CString();
        // A path that does not fit returns the full buffer size, so only a smaller count proves it
        // whole; otherwise the buffer doubles, 260 to 520 and on.
        if (n < buffer.size())
            return CString(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

int GetUiLanguage() { return GetUiLanguage(SystemRegistry()); }

int IsLanguageInstalled(int index) { return IsLanguageInstalled(SystemRegistry(), index); }

int NextInstalledLanguage(DWORD* cursor, BYTE countOnly)
{
    return NextInstalledLanguage(SystemRegistry(), cursor, countOnly);
}

long WriteUiLanguage(unsigned index) { return WriteUiLanguage(SystemRegistry(), index); }

void ReadRegistrationInfo(CString& productId, CString& organization, CString& owner)
{
    ReadRegistrationInfo(SystemRegistry(), productId, organization, owner);
}

void GetHelpFilePath(CString& path) { path = GetHelpFilePath(SystemRegistry(), ProgramPath(), g_uiLanguage); }

int IsHtmlHelpAvailable()
{
    // The size must be set before the call or it fails. A failed call counts as not Windows 95,
    // and HTML help is then reported as available.
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    bool windows95 = GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
                     info.dwMinorVersion == 0;
    return IsHtmlHelpAvailable(SystemRegistry(), windows95);
}

// An empty function brings the real help viewer back.
void SetHelpViewer(HelpViewer viewer)
{
    g_helpViewer = std::move(viewer);
}

void ShowHelpTopic(BOOL htmlHelp, const CString& helpPath, int context)
{
    if (!htmlHelp)
        return;
    const UINT command = context == HELP_CONTENTS_CONTEXT ? HH_DISPLAY_TOC : HH_HELP_CONTEXT;
    const DWORD_PTR data = context == HELP_CONTENTS_CONTEXT ? 0 : static_cast<DWORD_PTR>(context);
    // This path also skips the one-second wait that blocks the calling thread after the real
    // viewer opens.
    if (g_helpViewer) {
        g_helpViewer(helpPath, command, data);
        return;
    }
    HtmlHelpW(nullptr, helpPath.c_str(), command, data);
    Sleep(1000);
}

HKL ActivateKeyboardLayoutForLanguage(BYTE index)
{
    if (index == 0)
        return nullptr;
    static const WORD LANGUAGE_IDS[] = {0, 1041, 2052, 1028, 1042, 1054};
    // Only indexes 1 to 5 have a language id here; for the others the layout stays as it is and
    // the result is null.
    WORD languageId = index < 6 ? LANGUAGE_IDS[index] : 0;
    int count = GetKeyboardLayoutList(0, nullptr);
    if (count <= 0)
        return nullptr;
    std::vector<HKL> layouts(static_cast<size_t>(count));
    count = GetKeyboardLayoutList(count, layouts.data());
    // The low word of a layout handle is its language id. The first match wins and moves to the
    // head of the system's list.
    for (int i = 0; i < count && languageId != 0; ++i)
        if (LOWORD(reinterpret_cast<ULONG_PTR>(layouts[i])) == languageId)
            return ActivateKeyboardLayout(layouts[i], KLF_REORDER);
    return nullptr;
}

HKL ActivateLayout(HKL layout) { return ActivateKeyboardLayout(layout, 0); }
