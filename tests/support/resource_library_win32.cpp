/*
 * Loads a library from the test program's folder, copies resources and strings out of it, and
 * builds dialogs from template bytes. The copies belong to the caller and outlive the library.
 * Bytes can therefore feed CTemplateDialog, which takes its template by value and changes only
 * that copy.
 */
#include "tests/support/resource_library.h"

#include <commctrl.h>

#include <cstring>

#include "tests/support/program_folder.h"

CResourceLibrary::CResourceLibrary(const std::wstring& file, bool asDataFile)
    : m_module(asDataFile ? LoadLibraryExW((ProgramFolder() / file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)
                          : LoadLibraryW((ProgramFolder() / file).c_str()))
{
}

CResourceLibrary::~CResourceLibrary()
{
    if (m_module)
        FreeLibrary(m_module);
}

namespace {

std::vector<BYTE> BytesOf(HMODULE module, HRSRC found)
{
    if (!found)
        return {};
    // The data lies inside the loaded module and is not freed separately; it is copied because it
    // goes when the library is unloaded.
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return data ? std::vector<BYTE>(data, data + SizeofResource(module, found)) : std::vector<BYTE>();
}

} // namespace

std::vector<BYTE> CResourceLibrary::Bytes(const wchar_t* type, UINT id) const
{
    return BytesOf(m_module, FindResourceW(m_module, MAKEINTRESOURCEW(id), type));
}

std::vector<BYTE> CResourceLibrary::Bytes(const wchar_t* type, UINT id, WORD language) const
{
    return BytesOf(m_module, FindResourceExW(m_module, type, MAKEINTRESOURCEW(id), language));
}

std::wstring LoadText(HMODULE module, UINT id)
{
    const wchar_t* text = nullptr;
    // With a size of 0 LoadStringW hands back a pointer into the module instead of filling a
    // buffer. That text need not end in a zero, so the returned length bounds the copy.
    const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG lets the system set the first focus; FALSE for other messages leaves
    // them to the default handling.
    return message == WM_INITDIALOG;
}

} // namespace

CTemplateDialog::CTemplateDialog(HMODULE module, std::vector<BYTE> dialogTemplate, HWND parent, bool shown)
{
    // The style is the first field of a plain template; an extended one
    // (version 1, signature 0xFFFF) has it after the help id and the
    // extended style.
    const bool extended = dialogTemplate.size() >= 4 && dialogTemplate[2] == 0xFF && dialogTemplate[3] == 0xFF;
    // Version 2 bytes, signature 2, help id 4 and extended style 4 put the style at 12.
    const size_t styleAt = extended ? 12 : 0;
    // Too short to hold a style: m_window stays null, which the destructor allows for.
    if (dialogTemplate.size() < styleAt + sizeof(DWORD))
        return;
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES |
                                                      ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
    // Has to come before the creation, which fails when a control's class is not registered.
    InitCommonControlsEx(&classes);
    if (!shown) {
        DWORD style = 0;
        std::memcpy(&style, dialogTemplate.data() + styleAt, sizeof(style));
        // A dialog whose template has WS_VISIBLE is shown as soon as it is created, so the bit
        // goes beforehand.
        style &= ~WS_VISIBLE;
        std::memcpy(dialogTemplate.data() + styleAt, &style, sizeof(style));
    }
    // The dialog is modeless: the call returns at once, and DestroyWindow ends it, not EndDialog.
    m_window = CreateDialogIndirectParamW(module, reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()), parent,
                                          PlainDialogProc, 0);
}

CTemplateDialog::~CTemplateDialog()
{
    if (m_window)
        DestroyWindow(m_window);
}
