// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/lookup_workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

// The workers: lookups in the order they come, and those whose time has
// come before newer ones.

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

TEST(LookupWorkers, WhatsDueRunsFirst)
{
    LookupWorkers workers(1);
    std::mutex mutex;
    std::vector<std::string> ran;
    const auto record = [&](std::string name) {
        return [&, name] {
            const std::lock_guard lock(mutex);
            ran.push_back(name);
        };
    };
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> blocking;
    // The one worker is busy while the rest are handed in.
    workers.submit([&, released] {
        blocking.set_value();
        released.wait();
    });
    blocking.get_future().wait();
    const auto now = std::chrono::steady_clock::now();
    workers.submit(record("queued"));
    workers.submitAt(now + 150ms, record("later"));
    workers.submitAt(now + 60ms, record("earlier"));
    workers.submitAt(now, record("due"));
    std::this_thread::sleep_for(80ms); // "due" and "earlier" have come, "later" not
    release.set_value();
    std::promise<void> all;
    workers.submitAt(now + 200ms, [&] { all.set_value(); });
    all.get_future().wait();
    EXPECT_EQ(ran, (std::vector<std::string>{"due", "earlier", "queued", "later"}));
}

} // namespace
} // namespace setezor::gateway
