// The DeviceLock: the per-device lock of the automatic setting, the named
// manual-reset event "VuZARIVADOV<device>" that other processes look at,
// free while signalled and held while reset.
//
// Waiting and resetting are two steps, so a companion named mutex is held
// across both: two callers woken by one release can never both take the
// lock. Beside the event, a holder keeps a small named record: its process,
// when it took the lock and the longest exchange with the display it has
// made so far, which is its answer time-out once a probe has gone
// unanswered. A waiter waits as long as that holder may legitimately work:
// the longest search at the holder's answer time-out (LongestHoldMs),
// counted from when it took the lock. A holder whose process has ended is
// proven dead and the lock is taken from it at once. Only a holder that
// outlives its longest search, or one without a record past the longest
// search at the waiter's own answer time-out, makes the wait time out.
#pragma once

#include <windows.h>

#include "addons/autoset/auto_set.h"
#include "addons/autoset/autoset_candidates.h"
#include "addons/autoset/status_dialog_steps.h"
#include "platform/handles.h"

// The answer time-out assumed until a holder has measured its own: the
// communication library's usual one.
constexpr DWORD kAssumedAnswerTimeoutMs = 1000;

// The longest a search holds the lock when each exchange takes the answer
// time-out: the probe and its retry, one silent probe for each candidate,
// then the dialog's probe and retry for each candidate, its timer steps and
// its pause after an answer; and a quarter more for a loaded machine.
constexpr ULONGLONG LongestHoldMs(DWORD answerTimeoutMs)
{
    constexpr ULONGLONG kExchanges = 2 + kCandidateCount + 2 * kCandidateCount;
    const ULONGLONG search =
        kExchanges * answerTimeoutMs + kCandidateCount * ULONGLONG{kDialogStepMs} + kAnsweredPauseMs;
    return search + search / 4;
}

// Names of the event, its companion mutex and the holder's record for a
// device number.
struct DeviceLockNames {
    explicit DeviceLockNames(short deviceNumber);
    char event[20];
    char take[32];
    char holder[32];
};

class CDeviceLock : public IDeviceLock {
public:
    // answerTimeoutMs: this caller's answer time-out, which bounds the wait
    // for a holder that keeps no record.
    explicit CDeviceLock(DWORD answerTimeoutMs = kAssumedAnswerTimeoutMs) : m_answerTimeoutMs(answerTimeoutMs) {}
    ~CDeviceLock() override { Release(); }
    CDeviceLock(const CDeviceLock&) = delete;
    CDeviceLock& operator=(const CDeviceLock&) = delete;

    Wait Take(short deviceNumber) override;
    void Release() override;
    // How long one of the holder's exchanges took; the longest so far goes
    // into the record. Nothing when the lock is not held.
    void NoteExchange(DWORD elapsedMs);

private:
    struct Record;
    class CRecordView {
    public:
        CRecordView() = default;
        explicit CRecordView(const char* name);
        ~CRecordView();
        CRecordView(CRecordView&& other) noexcept;
        CRecordView& operator=(CRecordView&& other) noexcept;
        CRecordView(const CRecordView&) = delete;
        CRecordView& operator=(const CRecordView&) = delete;
        Record* operator->() const { return m_record; }
        explicit operator bool() const { return m_record != nullptr; }

    private:
        KernelHandle m_mapping;
        Record* m_record = nullptr;
    };

    // Takes the lock when it is free, or when its holder `deadHolder`
    // (0: none) has ended and still holds it; under the companion mutex.
    bool TakeIfFree(const KernelHandle& event, const KernelHandle& take, const CRecordView& record, DWORD deadHolder);

    DWORD m_answerTimeoutMs;
    KernelHandle m_event;
    CRecordView m_record;
};
