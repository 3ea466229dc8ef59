#include "lookup_workers.h"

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

std::size_t LookupWorkers::busy() const
{
    const std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void LookupWorkers::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        std::function<void()> lookup = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        lookup();
        lock.lock();
        --running_;
    }
}

} // namespace setezor::gateway
