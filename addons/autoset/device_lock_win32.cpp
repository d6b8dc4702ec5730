#include "addons/autoset/device_lock_win32.h"

#include <cstdio>
#include <utility>

namespace {

constexpr char LOCK_PREFIX[] = "VuZARIVADOV";
// The word a holder writes; any other value, whoever wrote it, is no mark.
constexpr LONG HELD_MARK = 0x444C4548;

} // namespace

DeviceLockNames DeviceLockNamesOf(short deviceNumber)
{
    DeviceLockNames names{};
    const int device = deviceNumber;
    std::snprintf(names.event, sizeof names.event, "%s%d", LOCK_PREFIX, device);
    std::snprintf(names.owner, sizeof names.owner, "%s%d-owner", LOCK_PREFIX, device);
    std::snprintf(names.holder, sizeof names.holder, "%s%d-holder", LOCK_PREFIX, device);
    return names;
}

void CDeviceLock::CHolderMark::Open(const char* name)
{
    Close();
    m_mapping.Reset(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name));
    if (m_mapping)
        m_word = static_cast<volatile LONG*>(::MapViewOfFile(m_mapping.Get(), FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
}

void CDeviceLock::CHolderMark::Close()
{
    if (m_word)
        ::UnmapViewOfFile(const_cast<LONG*>(m_word));
    m_word = nullptr;
    m_mapping.Reset();
}

bool CDeviceLock::CHolderMark::IsSet() const
{
    return m_word && ::InterlockedCompareExchange(m_word, 0, 0) == HELD_MARK;
}

void CDeviceLock::CHolderMark::Set(bool held)
{
    if (m_word)
        ::InterlockedExchange(m_word, held ? HELD_MARK : 0);
}

IDeviceLock::Wait CDeviceLock::Take(short deviceNumber)
{
    Release();
    const DeviceLockNames names = DeviceLockNamesOf(deviceNumber);
    KernelHandle event(::CreateEventA(nullptr, TRUE, TRUE, names.event));
    if (!event)
        return Wait::Unavailable;
    // Without the mutex (its name taken by an object of another kind) the
    // take is the plain wait-then-reset, every holder unidentified.
    KernelHandle owner(::CreateMutexA(nullptr, FALSE, names.owner));
    m_mark.Open(names.holder);

    bool holderEnded = false;
    if (owner) {
        // No time limit: whoever owns the mutex is a live holder of this
        // library, or a waiter whose own wait is bounded.
        const DWORD got = ::WaitForSingleObject(owner.Get(), INFINITE);
        if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED)
            holderEnded = got == WAIT_ABANDONED;
        else
            owner.Reset();
    }
    const bool free = ::WaitForSingleObject(event.Get(), 0) == WAIT_OBJECT_0;
    // A reset event behind an abandoned mutex is the dead holder's only when
    // it had written its mark; a live holder of this library would still own
    // the mutex.
    const bool deadHoldersLock = holderEnded && m_mark.IsSet();
    if (!free && !deadHoldersLock && !WaitForUnidentifiedHolder(event)) {
        if (owner)
            ::ReleaseMutex(owner.Get());
        m_mark.Close();
        return Wait::TimedOut;
    }
    ::ResetEvent(event.Get());
    m_mark.Set(true);
    m_event = std::move(event);
    m_owner = std::move(owner);
    return Wait::Taken;
}

bool CDeviceLock::WaitForUnidentifiedHolder(const KernelHandle& event) const
{
    return ::WaitForSingleObject(event.Get(), m_unidentifiedHolderMs) == WAIT_OBJECT_0;
}

void CDeviceLock::Release()
{
    if (!m_event)
        return;
    // The mark goes first and the mutex last: whoever the mutex lets in next
    // finds the event set and no mark.
    m_mark.Set(false);
    ::SetEvent(m_event.Get());
    if (m_owner)
        ::ReleaseMutex(m_owner.Get());
    m_event.Reset();
    m_owner.Reset();
    m_mark.Close();
}
