/*
 * Puts malloc and free under the file-copy classes, with two shared counters for tests to steer
 * and read.
 */
#include "tests/addons/filecopy/failing_heap.h"

#include <cstdlib>

#include "addons/filecopy/filecopy_heap.h"

namespace {

int theCountdown;
int theLiveBlocks;

}  // namespace

void FailAllocation(int count)
{
    theCountdown = count;
}

int LiveBlocks()
{
    return theLiveBlocks;
}

void* FileCopyAlloc(size_t bytes) noexcept
{
    // After FailAllocation(2) the first call leaves 1 and succeeds, the second reaches 0 and
    // fails, later ones succeed.
    if (theCountdown > 0 && --theCountdown == 0) {
        return nullptr;
    }
    void* block = std::malloc(bytes);
    if (block != nullptr) {
        ++theLiveBlocks;
    }
    return block;
}

void FileCopyFree(void* block) noexcept
{
    --theLiveBlocks;
    std::free(block);
}
