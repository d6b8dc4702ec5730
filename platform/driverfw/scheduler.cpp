#include <algorithm>

#include "platform/driverfw/framework.h"
#include "platform/driverfw/irql.h"

namespace driverfw {

Scheduler::Scheduler(Mode mode) : mode_(mode)
{
    constexpr int kProcessors = 3;
    if (mode_ == Mode::Threaded)
        for (int i = 0; i < kProcessors; ++i)
            workers_.emplace_back([this] { Worker(); });
}

Scheduler::~Scheduler()
{
    if (workers_.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void Scheduler::Post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_.push_back(std::move(work));
    }
    changed_.notify_all();
}

std::uint64_t Scheduler::After(VirtualMs delay, std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t id = nextTimer_++;
    timers_.push_back({now_ + delay, id, std::move(work)});
    return id;
}

void Scheduler::CancelTimer(std::uint64_t id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

VirtualMs Scheduler::Now() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

// Runs one queued item at dispatch level, without the lock held.
bool Scheduler::RunOne(std::unique_lock<std::mutex>& lock)
{
    if (work_.empty())
        return false;
    auto work = std::move(work_.front());
    work_.pop_front();
    ++running_;
    lock.unlock();
    {
        IrqlScope dispatch(DISPATCH_LEVEL);
        work();
    }
    lock.lock();
    --running_;
    lock.unlock();
    changed_.notify_all();
    lock.lock();
    return true;
}

// Moves the clock to the earliest timer due by the limit and queues its work.
bool Scheduler::FireNextTimer(std::unique_lock<std::mutex>&, VirtualMs limit)
{
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Timer& a, const Timer& b) { return a.due < b.due || (a.due == b.due && a.id < b.id); });
    if (next == timers_.end() || next->due > limit)
        return false;
    now_ = std::max(now_, next->due);
    work_.push_back(std::move(next->work));
    timers_.erase(next);
    return true;
}

void Scheduler::Advance(VirtualMs delay)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const VirtualMs limit = now_ + delay;
    for (;;) {
        if (mode_ == Mode::Deterministic && RunOne(lock))
            continue;
        if (!FireNextTimer(lock, limit))
            break;
        if (mode_ == Mode::Threaded) {
            lock.unlock();
            changed_.notify_all();
            lock.lock();
            changed_.wait(lock, [this] { return work_.empty() && running_ == 0; });
        }
    }
    now_ = limit;
    lock.unlock();
    changed_.notify_all();
}

void Scheduler::RunPending()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ == Mode::Deterministic) {
        while (RunOne(lock)) {
        }
        return;
    }
    changed_.wait(lock, [this] { return work_.empty() && running_ == 0; });
}

bool Scheduler::WaitUntil(const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ == Mode::Threaded) {
        changed_.wait(lock, done);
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

void Scheduler::Notify()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
    }
    changed_.notify_all();
}

void Scheduler::Worker()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        // Work still queued at shutdown refers to objects already gone.
        if (stopping_)
            return;
        RunOne(lock);
    }
}

} // namespace driverfw
