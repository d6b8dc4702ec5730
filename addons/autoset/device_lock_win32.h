// The DeviceLock: the per-device lock of the automatic setting, the named
// manual-reset event "VuZARIVADOV<device>" that other processes look at,
// free while signalled and held while reset. Any program may reset and set
// it; it stays the lock that a program using the event alone sees.
//
// Beside it stand two named objects that only this library touches:
// - the owner mutex, "VuZARIVADOV<device>-owner": owned by the holder's
//   thread from before it resets the event until after it sets it again. A
//   waiter waits for it with no time limit, so it waits as long as a holder
//   of this library lives, whatever the load, a stall or an open dialog;
//   when the holder ends without letting go, a crash included, the system
//   hands the mutex on as abandoned. No process id is trusted to say that.
// - the holder's mark, "VuZARIVADOV<device>-holder": one word that the
//   mutex's owner writes after it has reset the event and clears before it
//   sets it. After an abandoned mutex it tells whether the reset event was
//   the dead holder's (the lock is taken over) or someone else's.
//
// Only a holder that cannot be identified (the event is reset and neither
// an owned mutex nor a valid mark stands behind it: a program using the
// event alone, or a holder that ended before it could write its mark) is
// waited for with a bound: the longest search at the longest answer time-out
// (LongestHoldMs). That is the only way the wait times out.
//
// The mutex belongs to a thread: Take and Release run on the same thread, as
// they do within one TqWinAutoSet call.
#pragma once

#include <windows.h>

#include "addons/autoset/auto_set.h"
#include "addons/autoset/autoset_candidates.h"
#include "addons/autoset/status_dialog_steps.h"
#include "platform/handles.h"

// The longest answer time-out a display link is given; a search that waits
// longer for its answers is taken to have hung.
constexpr DWORD LONGEST_ANSWER_TIMEOUT_MS = 10000;

// The longest a search holds the lock when each exchange takes the answer
// time-out: the probe and its retry, one silent probe for each candidate,
// then the dialog's probe and retry for each candidate, its timer steps and
// its pause after an answer; and a quarter more for a loaded machine.
constexpr DWORD LongestHoldMs(DWORD answerTimeoutMs)
{
    constexpr DWORD EXCHANGES = 2 + CANDIDATE_COUNT + 2 * CANDIDATE_COUNT;
    const DWORD search = EXCHANGES * answerTimeoutMs + CANDIDATE_COUNT * DIALOG_STEP_MS + ANSWERED_PAUSE_MS;
    return search + search / 4;
}

// Names of the event, the owner mutex and the holder's mark for a device
// number.
struct DeviceLockNames {
    char event[20];
    char owner[32];
    char holder[32];
};
DeviceLockNames DeviceLockNamesOf(short deviceNumber);

class CDeviceLock : public IDeviceLock {
public:
    // unidentifiedHolderMs: how long a holder that cannot be identified is
    // waited for.
    explicit CDeviceLock(DWORD unidentifiedHolderMs = LongestHoldMs(LONGEST_ANSWER_TIMEOUT_MS))
        : m_unidentifiedHolderMs(unidentifiedHolderMs)
    {
    }
    ~CDeviceLock() override { Release(); }
    CDeviceLock(const CDeviceLock&) = delete;
    CDeviceLock& operator=(const CDeviceLock&) = delete;

    Wait Take(short deviceNumber) override;
    void Release() override;

private:
    class CHolderMark {
    public:
        CHolderMark() = default;
        ~CHolderMark() { Close(); }
        CHolderMark(const CHolderMark&) = delete;
        CHolderMark& operator=(const CHolderMark&) = delete;

        // Opens the device's mark; without it every reset event behind an
        // abandoned mutex counts as unidentified.
        void Open(const char* name);
        void Close();

        // True only for the exact mark a holder writes: anything else in the
        // shared word is no mark.
        bool IsSet() const;
        void Set(bool held);

    private:
        KernelHandle m_mapping;
        volatile LONG* m_word = nullptr;
    };

    // Waits for an event that a holder of unknown kind keeps reset, at most
    // m_unidentifiedHolderMs; true once it is free.
    bool WaitForUnidentifiedHolder(const KernelHandle& event) const;

    DWORD m_unidentifiedHolderMs;
    KernelHandle m_event;
    KernelHandle m_owner;  // owned while the lock is held; null without a mutex
    CHolderMark m_mark;
};
