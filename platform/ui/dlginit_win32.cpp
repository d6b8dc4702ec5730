/*
 * Finds a template's dialog-init resource, has ParseDialogInit read it and sends each item to its
 * control as wide text; the controls must therefore exist already.
 */
#include "platform/ui/dlginit.h"

namespace {
constexpr WORD DIALOG_INIT_TYPE = 240;
}

void ApplyDialogInit(HWND dialog, HINSTANCE module, UINT templateId)
{
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(DIALOG_INIT_TYPE));
    if (!resource)
        return;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!data)
        return;
    for (const DialogInitItem& item : ParseDialogInit(data, ::SizeofResource(module, resource))) {
        // One wide character per byte is room enough, as multi-byte characters only make the text
        // shorter.
        std::wstring text(item.text.size(), L'\0');
        int length = ::MultiByteToWideChar(CP_ACP, 0, item.text.data(), static_cast<int>(item.text.size()),
                                           text.data(), static_cast<int>(text.size()));
        // An empty or unconvertible text is still added, as an empty item, so later items keep
        // their positions.
        text.resize(length > 0 ? static_cast<size_t>(length) : 0);
        ::SendDlgItemMessageW(dialog, item.controlId, item.comboBox ? CB_ADDSTRING : LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(text.c_str()));
    }
}
