// The few system calls the runtime-less library makes, declared here: it is
// built for the callers' compiler environment, whose system headers this
// build does not have.
#pragma once

#include <stddef.h>

extern "C" {
__declspec(dllimport, nothrow) void* __stdcall GetProcessHeap();
__declspec(dllimport, nothrow) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t bytes);
__declspec(dllimport, nothrow) int __stdcall HeapFree(void* heap, unsigned long flags, void* block);
}
