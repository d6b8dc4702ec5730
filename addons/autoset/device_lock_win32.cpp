#include "addons/autoset/device_lock_win32.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr char kLockPrefix[] = "VuZARIVADOV";
// How often a waiter looks at the holder's record again: the holder's
// longest exchange may have grown and with it the wait.
constexpr DWORD kRecheckMs = 500;
// The companion mutex is held only across a check and a reset.
constexpr DWORD kTakeWaitMs = 5000;

LONG64 Load(volatile LONG64* field)
{
    return ::InterlockedCompareExchange64(field, 0, 0);
}

void Store(volatile LONG64* field, LONG64 value)
{
    ::InterlockedExchange64(field, value);
}

} // namespace

// Shared by every process that has the record open; each field is read and
// written whole.
struct CDeviceLock::Record {
    volatile LONG64 holder;             // process id; 0 when nobody holds the lock
    volatile LONG64 takenAt;            // GetTickCount64 when it was taken
    volatile LONG64 longestExchangeMs;  // the holder's longest exchange so far
};

DeviceLockNames::DeviceLockNames(short deviceNumber)
{
    std::snprintf(event, sizeof event, "%s%d", kLockPrefix, static_cast<int>(deviceNumber));
    std::snprintf(take, sizeof take, "%s%d-take", kLockPrefix, static_cast<int>(deviceNumber));
    std::snprintf(holder, sizeof holder, "%s%d-holder", kLockPrefix, static_cast<int>(deviceNumber));
}

CDeviceLock::CRecordView::CRecordView(const char* name)
    : m_mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Record), name))
{
    if (m_mapping)
        m_record = static_cast<Record*>(::MapViewOfFile(m_mapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(Record)));
}

CDeviceLock::CRecordView::~CRecordView()
{
    if (m_record)
        ::UnmapViewOfFile(const_cast<Record*>(m_record));
}

CDeviceLock::CRecordView::CRecordView(CRecordView&& other) noexcept
    : m_mapping(std::move(other.m_mapping)), m_record(std::exchange(other.m_record, nullptr))
{
}

CDeviceLock::CRecordView& CDeviceLock::CRecordView::operator=(CRecordView&& other) noexcept
{
    std::swap(m_mapping, other.m_mapping);
    std::swap(m_record, other.m_record);
    return *this;
}

IDeviceLock::Wait CDeviceLock::Take(short deviceNumber)
{
    Release();
    const DeviceLockNames names(deviceNumber);
    KernelHandle event(::CreateEventA(nullptr, TRUE, TRUE, names.event));
    if (!event)
        return Wait::Unavailable;
    // Without the companion the take is the plain wait-then-reset; without
    // the record every holder is waited for as one that keeps none.
    KernelHandle take(::CreateMutexA(nullptr, FALSE, names.take));
    CRecordView record(names.holder);

    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        const DWORD holder = record ? static_cast<DWORD>(Load(&record->holder)) : 0;
        ULONGLONG deadline = start + LongestHoldMs(m_answerTimeoutMs);
        if (holder != 0) {
            const DWORD answerMs =
                std::max<DWORD>(m_answerTimeoutMs, static_cast<DWORD>(Load(&record->longestExchangeMs)));
            deadline = static_cast<ULONGLONG>(Load(&record->takenAt)) + LongestHoldMs(answerMs);
        }
        KernelHandle holderProcess(holder != 0 ? ::OpenProcess(SYNCHRONIZE, FALSE, holder) : nullptr);
        const bool holderEnded = holder != 0 && !holderProcess;

        const ULONGLONG now = ::GetTickCount64();
        if (!holderEnded && now >= deadline)
            return Wait::TimedOut;
        DWORD got = WAIT_OBJECT_0 + 1;
        if (!holderEnded) {
            const HANDLE handles[] = {event.Get(), holderProcess.Get()};
            const DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kRecheckMs));
            got = ::WaitForMultipleObjects(holderProcess ? 2 : 1, handles, FALSE, slice);
        }
        if (got == WAIT_FAILED)
            return Wait::Unavailable;
        if (got == WAIT_TIMEOUT)
            continue;
        const DWORD deadHolder = got == WAIT_OBJECT_0 + 1 ? holder : 0;
        if (TakeIfFree(event, take, record, deadHolder)) {
            m_event = std::move(event);
            m_record = std::move(record);
            return Wait::Taken;
        }
    }
}

bool CDeviceLock::TakeIfFree(const KernelHandle& event, const KernelHandle& take, const CRecordView& record,
                            DWORD deadHolder)
{
    bool holdingTake = false;
    if (take) {
        const DWORD got = ::WaitForSingleObject(take.Get(), kTakeWaitMs);
        if (got == WAIT_TIMEOUT)
            return false;
        // An abandoned companion means its holder ended; the event and the
        // record say whether the lock itself is free.
        holdingTake = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
    }
    const bool free = ::WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0;
    const bool takenFromTheDead =
        !free && deadHolder != 0 && record && static_cast<DWORD>(Load(&record->holder)) == deadHolder;
    if (free || takenFromTheDead) {
        ::ResetEvent(event.Get());
        if (record) {
            Store(&record->longestExchangeMs, 0);
            Store(&record->takenAt, static_cast<LONG64>(::GetTickCount64()));
            Store(&record->holder, ::GetCurrentProcessId());
        }
    }
    if (holdingTake)
        ::ReleaseMutex(take.Get());
    return free || takenFromTheDead;
}

void CDeviceLock::Release()
{
    if (!m_event)
        return;
    // The record is cleared first: whoever the event lets in next writes
    // its own.
    if (m_record)
        Store(&m_record->holder, 0);
    ::SetEvent(m_event.Get());
    m_event.Reset();
    m_record = CRecordView();
}

void CDeviceLock::NoteExchange(DWORD elapsedMs)
{
    if (!m_event || !m_record)
        return;
    if (static_cast<LONG64>(elapsedMs) > Load(&m_record->longestExchangeMs))
        Store(&m_record->longestExchangeMs, elapsedMs);
}
