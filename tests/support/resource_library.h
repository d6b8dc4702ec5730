// A resource library in a Windows test, read the way its callers read it:
// from the test program's folder, as a data file or loaded as a library;
// its resources by type and id, its strings, and dialogs built from its
// templates.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CResourceLibrary {
public:
    // `file` is relative to the program's folder. A data file runs no code.
    CResourceLibrary(const std::wstring& file, bool asDataFile);
    ~CResourceLibrary();
    CResourceLibrary(const CResourceLibrary&) = delete;
    CResourceLibrary& operator=(const CResourceLibrary&) = delete;
    HMODULE get() const { return m_module; }

    // The bytes of a resource, in any language or in the one given; empty
    // when there is none.
    std::vector<BYTE> Bytes(const wchar_t* type, UINT id) const;
    std::vector<BYTE> Bytes(const wchar_t* type, UINT id, WORD language) const;

private:
    HMODULE m_module;
};

// String `id` of a module; empty when it has none.
std::wstring LoadText(HMODULE module, UINT id);

// A dialog built from a copy of a template with a dialog procedure that
// does nothing, once the common control classes are registered; hidden
// unless asked: Wine waits up to a second for the
// window manager whenever a shown window goes away.
class CTemplateDialog {
public:
    CTemplateDialog(HMODULE module, std::vector<BYTE> dialogTemplate, HWND parent = nullptr, bool shown = false);
    ~CTemplateDialog();
    CTemplateDialog(const CTemplateDialog&) = delete;
    CTemplateDialog& operator=(const CTemplateDialog&) = delete;
    HWND get() const { return m_window; }

private:
    HWND m_window = nullptr;
};
