#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace setezor::gateway {

// A fixed number of threads that run lookups in the order they come; the
// rest wait their turn. Reading requests is not their job.
class LookupWorkers {
public:
    explicit LookupWorkers(std::size_t count);
    // Runs what is queued, then ends the threads.
    ~LookupWorkers();
    LookupWorkers(const LookupWorkers&) = delete;
    LookupWorkers& operator=(const LookupWorkers&) = delete;

    void submit(std::function<void()> lookup);
    // Lookups queued or running.
    std::size_t busy() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

} // namespace setezor::gateway
