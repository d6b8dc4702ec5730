/*
 * Routes the replaced global operators new and delete through malloc and free, with one countdown
 * for the single and array forms that makes a chosen allocation throw.
 */
#include "tests/addons/autoset/failing_new.h"

#include <cstdlib>
#include <new>

namespace {

int theAllocationsToFailAt;

void* Allocate(std::size_t bytes)
{
    // With 2, the first allocation leaves 1 and goes on, the second reaches 0 and throws; the
    // count then rests at 0, so one request fails one allocation.
    if (theAllocationsToFailAt > 0 && --theAllocationsToFailAt == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory here.
    if (void* block = std::malloc(bytes ? bytes : 1))
        return block;
    throw std::bad_alloc();
}

} // namespace

void FailAllocation(int count)
{
    theAllocationsToFailAt = count;
}

void* operator new(std::size_t bytes)
{
    return Allocate(bytes);
}

void* operator new[](std::size_t bytes)
{
    return Allocate(bytes);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
