// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/lookup_workers.h"

namespace setezor::gateway {

LookupWorkers::LookupWorkers(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

LookupWorkers::~LookupWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void LookupWorkers::submit(std::function<void()> lookup)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(lookup));
    }
    wake_.notify_one();
}

void LookupWorkers::submitAt(std::chrono::steady_clock::time_point time, std::function<void()> resumption)
{
    {
        const std::lock_guard lock(mutex_);
        timed_.emplace(time, std::move(resumption));
    }
    // Every idle worker waits for the earliest time it knew: one learns of this one.
    wake_.notify_all();
}

void LookupWorkers::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // A lookup whose time has come goes before those not yet begun.
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t due = 0; !timed_.empty() && timed_.begin()->first <= now; ++due) {
            queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(due), std::move(timed_.begin()->second));
            timed_.erase(timed_.begin());
        }
        if (queue_.empty()) {
            if (ending_ && timed_.empty())
                return;
            if (timed_.empty()) {
                wake_.wait(lock);
                continue;
            }
            // A copy: the entry may be taken by another worker while this one waits.
            const auto earliest = timed_.begin()->first;
            wake_.wait_until(lock, earliest);
            continue;
        }
        std::function<void()> lookup = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        lookup();
        lock.lock();
    }
}

} // namespace setezor::gateway
