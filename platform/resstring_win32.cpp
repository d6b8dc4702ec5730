#include "platform/resstring.h"

#include "platform/resmodule.h"

// The module this copy of the layer is linked into: the program, or a
// library that carries its own dialogs.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
HINSTANCE g_resourceModule = nullptr;
}

HINSTANCE GetResourceModule()
{
    return g_resourceModule ? g_resourceModule : reinterpret_cast<HINSTANCE>(&__ImageBase);
}

void SetResourceModule(HINSTANCE module) { g_resourceModule = module; }

bool LoadResourceString(UINT id, std::wstring& text)
{
    // A length of 0 asks for a read-only pointer to the string in the
    // resource, which is not terminated.
    const wchar_t* data = nullptr;
    int length = LoadStringW(GetResourceModule(), id, reinterpret_cast<LPWSTR>(&data), 0);
    if (length <= 0 || !data)
        return false;
    text.assign(data, static_cast<size_t>(length));
    return true;
}
