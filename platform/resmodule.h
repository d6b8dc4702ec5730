// The module that dialogs and strings are loaded from: the language library
// once start-up has loaded one, the program itself before that.
#pragma once

#include <windows.h>

HINSTANCE GetResourceModule();
void SetResourceModule(HINSTANCE module);
