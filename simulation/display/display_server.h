// Serves the simulated display on a listening socket until a quit control
// arrives or the lifetime ends; one request at a time, like a serial line.
#pragma once

#include "platform/qzzoruserif/display_socket.h"
#include "simulation/display/simulated_display.h"

// lifetimeMs 0: no limit.
void RunDisplayServer(CSimulatedDisplay* display, const CDisplaySocket& listener, unsigned lifetimeMs);
