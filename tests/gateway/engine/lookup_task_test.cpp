// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/lookup_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <vector>

// Steps of a lookup as coroutines on the workers: steps run at once, each
// ending in its own time, and their results or their first failure.

namespace setezor::gateway {
namespace {

using namespace std::chrono_literals;

// A step that waits `delay` without holding a worker, then gives `value`
// or, for a negative one, throws; `ended` counts the steps that ended.
LookupStep<int> step(int value, std::chrono::milliseconds delay, std::atomic<int>& ended)
{
    co_await ResumeAt{std::chrono::steady_clock::now() + delay};
    ++ended;
    if (value < 0)
        throw std::runtime_error("step " + std::to_string(value));
    co_return value;
}

// What awaiting all `steps` gives: their results, or the failure's message;
// and how many steps had ended by the time it was given.
struct Outcome {
    std::vector<int> results;
    std::string failure;
    int endedBefore = -1;
};

LookupRun awaitAll(std::vector<LookupStep<int>> steps, std::atomic<int>& ended, std::promise<Outcome>& done)
{
    Outcome outcome;
    try {
        outcome.results = co_await AllSteps<int>(std::move(steps));
    } catch (const std::runtime_error& failure) {
        outcome.failure = failure.what();
    }
    outcome.endedBefore = ended;
    done.set_value(std::move(outcome));
}

TEST(AllSteps, ResultsInOrderOrTheFirstFailureOnceAllHaveEnded)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, std::chrono::milliseconds>> steps;
        std::vector<int> results;
        const char* failure;
    } cases[] = {
        {"none", {}, {}, ""},
        {"all succeeding, the slowest first", {{1, 60ms}, {2, 0ms}, {3, 30ms}}, {1, 2, 3}, ""},
        {"one throwing early, the others still running", {{1, 80ms}, {-2, 0ms}, {3, 40ms}}, {}, "step -2"},
        {"two throwing: the first of the order", {{-1, 50ms}, {-2, 0ms}}, {}, "step -1"},
    };
    LookupWorkers workers(2);
    for (const auto& c : cases) {
        std::atomic<int> ended{0};
        std::vector<LookupStep<int>> steps;
        for (const auto& [value, delay] : c.steps)
            steps.push_back(step(value, delay, ended));
        std::promise<Outcome> done;
        awaitAll(std::move(steps), ended, done).startOn(workers);
        const Outcome outcome = done.get_future().get();
        EXPECT_EQ(outcome.results, c.results) << c.what;
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
        EXPECT_EQ(outcome.endedBefore, static_cast<int>(c.steps.size())) << c.what;
    }
}

} // namespace
} // namespace setezor::gateway
