// The auto-connect library's one export, imported by ordinal 1.
#pragma once

#include <windows.h>

struct CommContext;

extern "C" int __stdcall TqWinAutoSet(int reserved, CommContext* context);
