// The strings the editor's core loads, as a language library would give
// them: from wordbank_strings.rc on Windows, from the host table here.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

// Registers the strings on the host; nothing to do on Windows.
void UseWordbankTestStrings();
// The string of an id; a test fails when it is missing, so that comparing
// with it never passes on two empty texts.
CString TestString(UINT id);
