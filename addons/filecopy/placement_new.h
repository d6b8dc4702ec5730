// Placement construction. The Windows library is built without a C++
// run-time library and so without <new>; it defines the one form it uses.
#pragma once

#if defined(ZD_NO_CXX_RUNTIME)
#include <stddef.h>
inline void* operator new(size_t, void* place) noexcept
{
    return place;
}
#else
#include <new>
#endif
