// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/lookup_task.h"
#include "gateway/engine/registry_failure.h"

#include <coroutine>
#include <curl/curl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace setezor::gateway {

// A socket a lookup waits on for a registry, driven by the registry thread:
// it says what it waits for and until when, and takes each event.
class SocketWait {
public:
    virtual ~SocketWait() = default;
    virtual int fd() const = 0;
    virtual short events() const = 0;              // POLLIN or POLLOUT
    virtual Clock::time_point deadline() const = 0;
    // True once nothing more is waited for.
    virtual bool take(short revents) = 0;
    // The deadline came first.
    virtual void expire() = 0;
};

// One thread waits on every registry connection of the gateway's lookups:
// their port-43 sockets and their RDAP transfers (libcurl's multi
// interface). A lookup hands its wait over and is resumed on its workers
// when the wait ends, so a silent registry holds no worker, however many
// lookups wait on it.
class RegistryIo {
public:
    RegistryIo();
    // Every lookup has ended by then: they end within their deadlines.
    ~RegistryIo();
    RegistryIo(const RegistryIo&) = delete;
    RegistryIo& operator=(const RegistryIo&) = delete;

    struct Handover {
        SocketWait* socket = nullptr;
        CURL* transfer = nullptr;
        CURLcode* transferResult = nullptr;
        std::coroutine_handle<> step;
        LookupWorkers* workers = nullptr;
    };

    // Awaited by a step of a lookup: until the wait has taken its last event
    // or expired.
    auto wait(SocketWait& socket) { return Awaiter{*this, {&socket, nullptr, nullptr, {}, nullptr}, {}}; }
    // Awaited: until the transfer (an easy handle with its options set) is
    // done; gives its result.
    auto transfer(CURL* easy) { return Awaiter{*this, {nullptr, easy, nullptr, {}, nullptr}, CURLE_OK}; }

private:
    struct Awaiter {
        RegistryIo& io;
        Handover handover;
        CURLcode result;

        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        void await_suspend(std::coroutine_handle<Promise> step)
        {
            handover.step = step;
            handover.workers = step.promise().workers;
            handover.transferResult = &result;
            io.hand(handover);
        }
        CURLcode await_resume() const noexcept { return result; }
    };

    void hand(const Handover& handover);
    void run();
    void takeHandovers();
    void finishTransfers();
    static void resume(const Handover& handover);

    CURLM* multi_;
    std::mutex mutex_;
    std::vector<Handover> handed_; // by the lookups, not yet taken by the thread
    bool stopping_ = false;
    // The thread's own.
    std::vector<Handover> sockets_;
    std::vector<Handover> transfers_;
    std::thread thread_;
};

} // namespace setezor::gateway
