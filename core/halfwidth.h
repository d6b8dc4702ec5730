// Converting typed text to half-width characters before it is parsed as a
// device address.
#pragma once

#include "platform/cstring.h"

// Converts the text in place; on any failure the text stays unchanged.
void MakeHalfWidth(CString& text);
