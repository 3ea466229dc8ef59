// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/registry_io.h"

#include <algorithm>
#include <stdexcept>

namespace setezor::gateway {

namespace {

// The longest the thread waits without looking at its deadlines again.
constexpr auto longestWait = std::chrono::milliseconds(1000);

} // namespace

RegistryIo::RegistryIo()
    : multi_(curl_multi_init())
{
    if (!multi_)
        throw std::runtime_error("libcurl cannot wait on transfers");
    thread_ = std::thread([this] { run(); });
}

RegistryIo::~RegistryIo()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void RegistryIo::hand(const Handover& handover)
{
    {
        const std::lock_guard lock(mutex_);
        handed_.push_back(handover);
    }
    curl_multi_wakeup(multi_);
}

void RegistryIo::resume(const Handover& handover)
{
    handover.workers->submit([step = handover.step] { step.resume(); });
}

void RegistryIo::run()
{
    std::vector<curl_waitfd> extra;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        takeHandovers();
        auto until = Clock::now() + longestWait;
        extra.clear();
        for (const Handover& waiting : sockets_) {
            const short events = waiting.socket->events();
            extra.push_back({waiting.socket->fd(),
                             static_cast<short>((events & POLLIN ? CURL_WAIT_POLLIN : 0) | (events & POLLOUT ? CURL_WAIT_POLLOUT : 0)),
                             0});
            until = std::min(until, waiting.socket->deadline());
        }
        int ready = 0;
        curl_multi_poll(multi_, extra.data(), static_cast<unsigned>(extra.size()), static_cast<int>(timeLeft(until).count()), &ready);

        int running = 0;
        curl_multi_perform(multi_, &running);
        finishTransfers();
        // Each socket takes what happened to it, or its deadline; the
        // waits handed over meanwhile are after these and wait their turn.
        const auto now = Clock::now();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < extra.size(); ++i) {
            const Handover& waiting = sockets_[i];
            const short revents = static_cast<short>((extra[i].revents & CURL_WAIT_POLLIN ? POLLIN : 0)
                                                     | (extra[i].revents & CURL_WAIT_POLLOUT ? POLLOUT : 0));
            bool done = revents != 0 && waiting.socket->take(revents);
            if (!done && now >= waiting.socket->deadline()) {
                waiting.socket->expire();
                done = true;
            }
            if (done)
                resume(waiting);
            else
                sockets_[kept++] = waiting;
        }
        sockets_.resize(kept);
    }
}

void RegistryIo::takeHandovers()
{
    std::vector<Handover> handed;
    {
        const std::lock_guard lock(mutex_);
        handed.swap(handed_);
    }
    for (const Handover& handover : handed) {
        if (handover.socket) {
            sockets_.push_back(handover);
            continue;
        }
        if (const CURLMcode added = curl_multi_add_handle(multi_, handover.transfer); added != CURLM_OK) {
            *handover.transferResult = CURLE_FAILED_INIT;
            resume(handover);
            continue;
        }
        transfers_.push_back(handover);
    }
}

void RegistryIo::finishTransfers()
{
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        curl_multi_remove_handle(multi_, easy);
        const auto done = std::find_if(transfers_.begin(), transfers_.end(),
                                       [easy](const Handover& handover) { return handover.transfer == easy; });
        if (done == transfers_.end())
            continue;
        *done->transferResult = result;
        resume(*done);
        transfers_.erase(done);
    }
}

} // namespace setezor::gateway
