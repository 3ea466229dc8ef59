// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace setezor::gateway {

// A fixed number of threads that run lookups in the order they come, and
// lookups that wait for a time once it has come (before newer ones); the
// rest wait their turn. Reading requests is not their job.
class LookupWorkers {
public:
    explicit LookupWorkers(std::size_t count);
    // Runs what is queued and what waits for a time, then ends the threads.
    ~LookupWorkers();
    LookupWorkers(const LookupWorkers&) = delete;
    LookupWorkers& operator=(const LookupWorkers&) = delete;

    void submit(std::function<void()> lookup);
    // Runs `resumption` once `time` has come; no worker waits for it meanwhile.
    void submitAt(std::chrono::steady_clock::time_point time, std::function<void()> resumption);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> timed_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

} // namespace setezor::gateway
