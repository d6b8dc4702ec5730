// The display's busy state: the result and status (or library code) of the
// last frame attempt. It outlives single exchanges, so that a busy notice
// shown by one transfer stays up through the time-outs of the next and is
// hidden by the first attempt that is neither busy nor silent.
#pragma once

extern int g_lastLinkResult;
extern int g_lastLinkStatus;

// Forgets the busy state; a new connection starts without one.
void ResetBusyState();
// True while the last recorded outcome is the display's busy answer.
bool BusyStateHeld();
// Records the outcome of an attempt. A time-out leaves a busy state as it
// is (a busy display may not answer at all). True when the outcome ends a
// busy state, so the caller hides the busy notice.
bool RecordLinkOutcome(int result, int status);
