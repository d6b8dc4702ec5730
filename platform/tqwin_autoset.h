// The auto-connect library's one export, imported by ordinal 1. It sits
// below both the library that defines it and the display link that imports
// it, so the two share one declaration.
#pragma once

#include <windows.h>

struct CommContext;

extern "C" int __stdcall TqWinAutoSet(int reserved, CommContext* context);
