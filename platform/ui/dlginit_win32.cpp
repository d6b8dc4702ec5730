#include "platform/ui/dlginit.h"

namespace {
constexpr WORD kDialogInitType = 240;
}

void ApplyDialogInit(HWND dialog, HINSTANCE module, UINT templateId)
{
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(kDialogInitType));
    if (!resource)
        return;
    HGLOBAL loaded = ::LoadResource(module, resource);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!data)
        return;
    for (const DialogInitItem& item : ParseDialogInit(data, ::SizeofResource(module, resource))) {
        ::SendDlgItemMessageW(dialog, item.controlId, item.comboBox ? CB_ADDSTRING : LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(item.text.c_str()));
    }
}
