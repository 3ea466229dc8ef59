// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/lookup_workers.h"

#include <atomic>
#include <chrono>
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace setezor::gateway {

// What each step of a lookup carries: the workers that run it, and the step
// that awaits it. A lookup that must wait (for its turn at a server) gives
// its worker back and is resumed on one when the time comes.
struct LookupPromise {
    LookupWorkers* workers = nullptr;
    std::coroutine_handle<> awaiting = std::noop_coroutine();
};

// A step of a lookup that gives a T or throws: a coroutine, run when it is
// awaited, on the awaiting step's workers.
template <typename T>
class [[nodiscard]] LookupStep {
public:
    struct promise_type : LookupPromise {
        std::optional<T> result;
        std::exception_ptr failure;

        LookupStep get_return_object() { return LookupStep(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct BackToTheAwaiting {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> done) noexcept
                {
                    return done.promise().awaiting;
                }
                void await_resume() noexcept {}
            };
            return BackToTheAwaiting{};
        }
        template <typename U>
        void return_value(U&& value)
        {
            result.emplace(std::forward<U>(value));
        }
        void unhandled_exception() { failure = std::current_exception(); }
    };

    LookupStep(LookupStep&& other) noexcept
        : step_(std::exchange(other.step_, {}))
    {
    }
    LookupStep& operator=(LookupStep&&) = delete;
    ~LookupStep()
    {
        if (step_)
            step_.destroy();
    }

    struct Awaiter {
        std::coroutine_handle<promise_type> step;
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) noexcept
        {
            step.promise().awaiting = awaiting;
            step.promise().workers = awaiting.promise().workers;
            return step;
        }
        T await_resume()
        {
            if (step.promise().failure)
                std::rethrow_exception(step.promise().failure);
            return std::move(*step.promise().result);
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{step_}; }

private:
    explicit LookupStep(std::coroutine_handle<promise_type> step)
        : step_(step)
    {
    }
    std::coroutine_handle<promise_type> step_;
};

// The outermost step of a lookup, which answers its request itself: it
// starts on a worker when given the workers, and frees itself when done.
class [[nodiscard]] LookupRun {
public:
    struct promise_type : LookupPromise {
        LookupRun get_return_object() { return LookupRun(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        // The run catches every failure of its lookup and answers with it.
        void unhandled_exception() { std::terminate(); }
    };

    void startOn(LookupWorkers& workers) &&
    {
        step_.promise().workers = &workers;
        workers.submit([step = step_] { step.resume(); });
    }

private:
    explicit LookupRun(std::coroutine_handle<promise_type> step)
        : step_(step)
    {
    }
    std::coroutine_handle<promise_type> step_;
};

// Awaited, runs the steps at once, each on the awaiting step's workers, and
// gives their results in order once the last has ended, or rethrows the
// first failure among them. A step waiting on a registry holds no worker, so
// however many there are, none queues behind another.
template <typename T>
class [[nodiscard]] AllSteps {
public:
    explicit AllSteps(std::vector<LookupStep<T>> steps)
        : steps_(std::move(steps))
        , results_(steps_.size())
        , failures_(steps_.size())
    {
    }

    bool await_ready() const noexcept { return steps_.empty(); }
    template <typename Promise>
    bool await_suspend(std::coroutine_handle<Promise> awaiting)
    {
        awaiting_ = awaiting;
        workers_ = awaiting.promise().workers;
        // One count more than the steps, given back here: whoever gives back
        // the last resumes the awaiting step, and nothing here is touched
        // after that.
        remaining_ = steps_.size() + 1;
        for (std::size_t step = 0; step < steps_.size(); ++step)
            run(step).startOn(*workers_);
        return remaining_.fetch_sub(1) != 1;
    }
    std::vector<T> await_resume()
    {
        std::vector<T> results;
        for (std::size_t step = 0; step < steps_.size(); ++step) {
            if (failures_[step])
                std::rethrow_exception(failures_[step]);
            results.push_back(std::move(*results_[step]));
        }
        return results;
    }

private:
    LookupRun run(std::size_t step)
    {
        try {
            results_[step].emplace(co_await std::move(steps_[step]));
        } catch (...) {
            failures_[step] = std::current_exception();
        }
        if (remaining_.fetch_sub(1) == 1)
            workers_->submit([awaiting = awaiting_] { awaiting.resume(); });
    }

    std::vector<LookupStep<T>> steps_;
    std::vector<std::optional<T>> results_;
    std::vector<std::exception_ptr> failures_;
    std::coroutine_handle<> awaiting_;
    LookupWorkers* workers_ = nullptr;
    std::atomic<std::size_t> remaining_ = 0;
};

// Awaited, resumes the lookup at `time` on one of its workers; the worker it
// ran on goes on with other lookups meanwhile.
struct ResumeAt {
    std::chrono::steady_clock::time_point time;

    bool await_ready() const noexcept { return time <= std::chrono::steady_clock::now(); }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> step) const
    {
        step.promise().workers->submitAt(time, [step] { step.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace setezor::gateway
