// The communication library, the application object and the connection
// block that every part of the display link works with. The programs bind
// them once at start-up; the tests bind fakes.
#pragma once

#include "platform/qzzoruserif/comm_context.h"
#include "shell/comm_library.h"
#include "shell/link_host.h"

// Both must outlive every link call.
void BindDisplayLink(ICommLibrary* library, ILinkHost* host);
ICommLibrary& LinkLibrary();
ILinkHost& LinkHost();
// The program's one connection block.
CommContext& LinkContext();
