// The one place the file-copy classes get memory from. The library takes it
// from the process heap; the host tests link a heap of their own that can be
// told to fail.
#pragma once

#include <stddef.h>

// NULL when no memory is left.
void* FileCopyAlloc(size_t bytes) noexcept;
void FileCopyFree(void* block) noexcept;
