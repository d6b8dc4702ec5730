// A small driver for testing the framework stand-in: it starts the
// simulated device, echoes buffered requests, forwards bulk transfers and,
// on request, commits each misdeed the stand-in must report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/driverfw/wdf.h"

namespace testdriver {

inline constexpr GUID INTERFACE = {0x5E1F0A01, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Device-control codes. The first four input bytes, where a code takes
// any, are a little-endian number.
enum Code : ULONG {
    Echo = 0x100,              // output[i] = i ^ 0x5A; information = the input number
    CompleteTwice,
    TouchAfterCompletion,
    LeakMemoryObject,          // tag ZD01
    LeakPool,                  // tag number from the input: 0 ZD00, 1 ZD01, 2 ZD02
    SyncSendFromCompletion,
    PagedPoolAtDispatch,
    NeverComplete,
    DeleteTwice,
    BulkInWithTimeout,         // 120 s; completes with the sent request's status and bytes
    ControlWithTimeout,        // vendor IN, synchronous, 5 s
    CompleteWhileCancelable,
    UnmarkNeverMarked,
    AcquireTwice,
    ReleaseUnheld,
    SyncSendUnderLock,
    // Pending, cancellable: the cancel routine completes it with
    // STATUS_CANCELLED, the file's cleanup with success.
    PendCancelable,
    // Pending, not cancellable, completed only by the D0 exit: the faulty
    // shape the framework's stop order catches.
    PendUntilD0Exit,
    // Sends a bulk IN transfer that stays pending and cancels it while
    // holding the spin lock its completion routine takes.
    CancelSentUnderLock,
    TouchContextAfterCompletion,
    // Completes the parked request although unmarking it answered
    // STATUS_CANCELLED.
    CompleteParkedAnyway,
    MarkCancelableTwice,
};

NTSTATUS DriverEntry(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath);

// What the echo request saw in its system buffer (input length bytes, then
// up to the output length).
std::vector<std::uint8_t> LastEchoBuffer();

// How many times the create and close callbacks ran.
int Creates();
int Closes();
// The file callbacks in the order they ran: "cleanup", "close".
std::vector<std::string> FileEvents();
// Read requests in the order the driver received them (their lengths).
std::vector<SIZE_T> ReadsSeen();
// The action flags of the queue's stop callbacks, in order. The stop
// callback ends a parked cancellable request; it leaves the one parked
// until the D0 exit alone.
std::vector<ULONG> StopActions();
void Reset();

} // namespace testdriver
