/*
 * Runs queued work and timers on virtual time, on three worker threads in threaded mode or on the
 * calling thread in deterministic mode. Post appends to a queue that RunOne takes from in order,
 * and FireNextTimer moves a due timer's work onto that queue. The clock moves in Advance, and in
 * deterministic WaitUntil once the queue is empty. One mutex guards queue, timers, clock and
 * running count; m_changed wakes waiters to recheck them.
 */
#include <algorithm>

#include "platform/driverfw/framework.h"
#include "platform/driverfw/irql.h"

namespace driverfw {

CScheduler::CScheduler(Mode mode) : m_mode(mode)
{
    constexpr int PROCESSORS = 3;
    if (m_mode == Mode::Threaded)
        for (int i = 0; i < PROCESSORS; ++i)
            m_workers.emplace_back([this] { Worker(); });
}

// Workers finish the item they are running and then leave; items still queued are dropped.
CScheduler::~CScheduler()
{
    if (m_workers.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void CScheduler::Post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    m_changed.notify_all();
}

std::uint64_t CScheduler::After(VirtualMs delay, std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::uint64_t id = m_nextTimer++;
    m_timers.push_back({m_now + delay, id, std::move(work)});
    return id;
}

void CScheduler::CancelTimer(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_timers, [id](const Timer& t) { return t.id == id; });
}

VirtualMs CScheduler::Now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

// Runs one queued item at dispatch level, without the lock held.
bool CScheduler::RunOne(std::unique_lock<std::mutex>& lock)
{
    if (m_work.empty())
        return false;
    auto work = std::move(m_work.front());
    m_work.pop_front();
    // Counts items taken but not finished. Without it the idle waits would see an empty queue and
    // return while work still runs.
    ++m_running;
    // The mutex is not recursive, and work may itself call Post or After.
    lock.unlock();
    {
        CIrqlScope dispatch(DISPATCH_LEVEL);
        work();
    }
    lock.lock();
    --m_running;
    lock.unlock();
    m_changed.notify_all();
    lock.lock();
    return true;
}

// Moves the clock to the earliest timer due by the limit and queues its work.
bool CScheduler::FireNextTimer(std::unique_lock<std::mutex>&, VirtualMs limit)
{
    // Timers due at the same time fire in the order they were set, by id.
    auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due || (a.due == b.due && a.id < b.id); });
    if (next == m_timers.end() || next->due > limit)
        return false;
    m_now = std::max(m_now, next->due);
    m_work.push_back(std::move(next->work));
    m_timers.erase(next);
    return true;
}

// From 100, Advance(50) fires timers due up to 150, including one set for 140 by work that ran at
// 120, and leaves the clock at 150.
void CScheduler::Advance(VirtualMs delay)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const VirtualMs limit = m_now + delay;
    for (;;) {
        if (m_mode == Mode::Deterministic && RunOne(lock))
            continue;
        if (!FireNextTimer(lock, limit))
            break;
        if (m_mode == Mode::Threaded) {
            lock.unlock();
            m_changed.notify_all();
            lock.lock();
            // Lets this timer's work finish before the clock moves on to the next one.
            m_changed.wait(lock, [this] { return m_work.empty() && m_running == 0; });
        }
    }
    m_now = limit;
    lock.unlock();
    m_changed.notify_all();
}

void CScheduler::RunPending()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_mode == Mode::Deterministic) {
        while (RunOne(lock)) {
        }
        return;
    }
    m_changed.wait(lock, [this] { return m_work.empty() && m_running == 0; });
}

// The predicate runs with the mutex held, so it must not call back into Post, After, Now or
// Notify. Deterministic mode returns false once neither work nor timers remain; threaded mode
// blocks until the predicate holds.
bool CScheduler::WaitUntil(const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_mode == Mode::Threaded) {
        m_changed.wait(lock, done);
        return true;
    }
    for (;;) {
        if (done())
            return true;
        if (RunOne(lock))
            continue;
        if (!FireNextTimer(lock, UINT64_MAX))
            return false;
    }
}

void CScheduler::Notify()
{
    {
        // Taking the lock closes a gap: a waiter that has just found its predicate false holds the
        // mutex until it sleeps, so the wake-up cannot slip in between and be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_changed.notify_all();
}

void CScheduler::Worker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_work.empty(); });
        // Work still queued at shutdown refers to objects already gone.
        if (m_stopping)
            return;
        RunOne(lock);
    }
}

} // namespace driverfw
