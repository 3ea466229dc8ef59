#pragma once

#include "listening_socket.h"
#include "whois_gateway.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>

namespace setezor::gateway {

inline constexpr std::size_t maxRequestBody = 64 * 1024;
// Lookups answered at once; more requests wait their turn.
inline constexpr std::size_t maxLookupsAtOnce = 16;

// The gateway's HTTP side: the window's two forms on loopback, for the
// window only. cpp-httplib reads and routes the requests; each connection is
// read through a stream that stops at the header and body limits.
class HttpSide : public httplib::Server {
public:
    // Requests must name `listenAddress` (the loopback address, with or
    // without the port they came to) in their Host header.
    HttpSide(WhoisGateway& gateway, std::string listenAddress);

    // Serves on a listening socket: one of listeningSocket() (its own
    // queues only five connections), or the one the service manager hands
    // over. Returns when stopped.
    bool serveOn(int listeningSocket);
    // When the last request came in, for an idle exit.
    std::chrono::steady_clock::time_point lastRequest() const { return lastRequest_.load(); }

private:
    bool process_and_close_socket(socket_t sock) override;
    void answerForm(const httplib::Request& request, httplib::Response& response,
                    Page (WhoisGateway::*lookup)(const std::map<std::string, std::string>&));
    bool isForUs(const httplib::Request& request) const;

    WhoisGateway& gateway_;
    std::string listenAddress_;
    std::atomic<std::chrono::steady_clock::time_point> lastRequest_{std::chrono::steady_clock::now()};
};

} // namespace setezor::gateway
