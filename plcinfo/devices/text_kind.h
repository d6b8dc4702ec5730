// Whether a text read from the display looks like real Unicode text rather
// than bytes of another kind taken as wide characters.
#pragma once

#include "platform/cstring.h"

bool IsUnicodeText(const CString& text);
