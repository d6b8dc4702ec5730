/*
 * Serves blocks from the process heap without zeroing them, so callers must initialise the memory.
 */
#include "addons/filecopy/filecopy_heap.h"

#include "addons/filecopy/system_api.h"

void* FileCopyAlloc(size_t bytes) noexcept
{
    return HeapAlloc(GetProcessHeap(), 0, bytes);
}

void FileCopyFree(void* block) noexcept
{
    HeapFree(GetProcessHeap(), 0, block);
}
