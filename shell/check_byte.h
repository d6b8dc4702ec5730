// The check of the display's frames and text commands alike: the XOR of the
// bytes before it. A frame carries it as one byte, a text command as two
// upper-case hex digits.
#pragma once

#include "platform/wintypes.h"

// The XOR of n bytes, 0 for none.
BYTE ComputeBcc(const BYTE* data, unsigned n);
