// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/lookup_workers.h"
#include "gateway/lookups/registries.h"
#include "gateway/page/answer_page.h"
#include "system/unique_fd.h"

#include <atomic>
#include <memory>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <microhttpd.h>

namespace setezor::gateway {

class GrowingPage;
class LookupProgress;

// How the HTTP side holds up under many or slow clients.
struct HttpLimits {
    // Threads for the lookups' own work (reading answers, writing pages): a
    // lookup waiting on a registry or for its turn at one holds none.
    std::size_t lookupsAtOnce = 16;
    // Connections open at once; more wait in the listening queue.
    unsigned connections = 2000;
    // Lookups under way at once, waiting on registries included; more are
    // refused (503) at once. The window asks one at a time: this bounds what
    // a flood of requests can make the gateway hold.
    std::size_t lookupsUnderWay = 32;
    // From accepting a connection to having its whole request.
    std::chrono::milliseconds requestDeadline{5000};
    // A page is sent as long as the client reads it: it is given up only
    // when the client takes none of it for this long.
    std::chrono::seconds sendStall{30};
};

// The gateway's HTTP side: the window's two forms on loopback, for the
// window only. libmicrohttpd reads every connection on one polling thread,
// so slow or idle clients hold no lookup; the lookups run on workers of
// their own, wait on the registries on the registry thread, and the
// connection waits, suspended, for its page.
class HttpSide {
public:
    // Serves at once on `listeningSocket` (bound to `listenHost`, which
    // requests must name in their Host header), until destroyed.
    HttpSide(Registries& registries, std::string listenHost, UniqueFd listeningSocket, HttpLimits limits = {});
    // Lets running lookups finish and answer, then stops.
    ~HttpSide();
    HttpSide(const HttpSide&) = delete;
    HttpSide& operator=(const HttpSide&) = delete;

    // When the last request came in, and whether lookups are under way, for an idle exit.
    Clock::time_point lastRequest() const { return lastRequest_.load(); }
    bool lookingUp() const { return lookupsUnderWay_ != 0; }

    struct Exchange;

private:
    struct Arrival {
        Clock::time_point at;
        int fd = -1;
        bool requestRead = false;
    };

    MHD_Result answer(MHD_Connection* connection, const char* url, const char* method, const char* upload,
                      std::size_t* uploadSize, void** exchange);
    MHD_Result begin(MHD_Connection* connection, const char* url, const char* method, void** exchange);
    void lookUp(MHD_Connection* connection, Exchange& exchange);
    // Looks the form up and resumes the connection with its page.
    // `progress` hears what the lookup waits for; its page shows it.
    LookupRun answerForm(MHD_Connection* connection, Exchange& exchange, std::shared_ptr<LookupProgress> progress);
    void noteConnection(MHD_Connection* connection, bool started);
    void markRead(MHD_Connection* connection);
    // The sweeper thread's rounds.
    void sweep();
    void closeSlowRequests(Clock::time_point now);

    Registries& registries_;
    std::string listenHost_;
    std::uint16_t port_;
    HttpLimits limits_;
    std::atomic<Clock::time_point> lastRequest_{Clock::now()};
    // Begun and not yet answered, whether running, waiting for a turn or
    // waiting on a registry.
    std::atomic<std::size_t> lookupsUnderWay_{0};
    LookupWorkers workers_;

    std::mutex mutex_;
    std::condition_variable stopSweeping_;
    bool stopping_ = false;
    std::unordered_map<MHD_Connection*, Arrival> arrivals_;
    std::vector<std::weak_ptr<GrowingPage>> growingPages_;

    MHD_Daemon* daemon_ = nullptr;
    std::thread sweeper_;
};

} // namespace setezor::gateway
