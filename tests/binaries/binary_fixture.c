/*
 * Two small __stdcall functions: a sum and the system tick count.
 */
#include <windows.h>

int __stdcall FixtureAdd(int a, int b) { return a + b; }

DWORD __stdcall FixtureTicks(void) { return GetTickCount(); }
