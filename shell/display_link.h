// Opening and closing the program's one connection to the display. The
// result codes and their texts are in comm_error.h, the bound library and
// application object in link_binding.h; both come with this header, as
// every caller of the open and close needs them.
#pragma once

#include "platform/qzzoruserif/comm_context.h"
#include "shell/comm_error.h"
#include "shell/link_binding.h"

// Library language for a UI language index.
int LibraryLanguageOf(int uiLanguage);

// The application name in the thread's ANSI code page, cut to fit with its
// terminator.
void WriteContextAppName(CommContext& context, const wchar_t* name);

// 0, or LINK_LIBRARY_ERROR with the failing step's code in detail. A failed
// open leaves nothing open.
int OpenDisplayLink(OwnerWindow owner, int* detail);
// Always 0; detail = the library's close result.
int CloseDisplayLink(int* detail);
