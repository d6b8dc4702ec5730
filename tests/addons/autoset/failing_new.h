// The test program's allocations through operator new, with one that fails
// on request: the seam for out-of-memory paths.
#pragma once

// The count-th allocation from now throws std::bad_alloc (1: the next one);
// 0 fails none.
void FailAllocation(int count);
