/*
 * Remembers the last link outcome and reports when a busy spell ends.
 */
#include "shell/busy_state.h"

#include "shell/comm_error.h"

int g_lastLinkResult = 0;
int g_lastLinkStatus = 0;

void ResetBusyState()
{
    g_lastLinkResult = 0;
    g_lastLinkStatus = 0;
}

bool BusyStateHeld()
{
    return g_lastLinkResult == LINK_DISPLAY_STATUS && g_lastLinkStatus == DISPLAY_STATUS_BUSY;
}

bool RecordLinkOutcome(int result, int status)
{
    // A repeated busy answer therefore does not count as an end.
    if (result == g_lastLinkResult && status == g_lastLinkStatus)
        return false;
    // Must be read before the new outcome overwrites the globals.
    const bool wasBusy = BusyStateHeld();
    if (wasBusy && result == LINK_NO_ANSWER)
        return false;
    g_lastLinkResult = result;
    g_lastLinkStatus = status;
    return wasBusy;
}
