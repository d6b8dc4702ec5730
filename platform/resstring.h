// Strings by id from the current resource module (the language library).
#pragma once

#include <string>

#include "platform/wintypes.h"

// False when the module has no string `id`.
bool LoadResourceString(UINT id, std::wstring& text);

#ifndef _WIN32
// The host has no resource modules: tests give the strings they need.
void SetHostResourceString(UINT id, const std::wstring& text);
void ClearHostResourceStrings();
#endif
