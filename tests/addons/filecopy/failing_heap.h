// The heap of the file-copy classes in the host tests: malloc underneath,
// with a count of live blocks and an allocation that fails on request.
#pragma once

// The count-th allocation from now fails (1: the next one); 0 fails none.
void FailAllocation(int count);
int LiveBlocks();
