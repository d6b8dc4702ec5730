// The module that dialogs and strings are loaded from: the language library
// once one is loaded and made current, before that (or after null is set)
// the module this code is linked into, the program or a library.
#pragma once

#include <windows.h>

HINSTANCE GetResourceModule();
void SetResourceModule(HINSTANCE module);
