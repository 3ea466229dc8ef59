#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace setezor::gateway {

// No whois server can hold a lookup or the gateway's memory for long.
struct WhoisLimits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds whole{30'000};
    std::size_t maxAnswer = 1024 * 1024;
    // Whois servers block floods: two queries to one server are this far apart.
    std::chrono::milliseconds spacing{1'000};
};

// Where a whois server is reached: its name on port 43. Tests put loopback
// ports in place of the names.
struct WhoisAddress {
    std::string host;
    std::uint16_t port = 43;
};
using WhoisDirectory = std::function<WhoisAddress(std::string_view serverName)>;
WhoisAddress onPort43(std::string_view serverName);

// A whois server could not be asked, or did not answer in time; the message
// is Russian and names the server, for the page.
class WhoisFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WhoisAnswer {
    std::string bytes;
    bool cut = false; // longer than maxAnswer; the rest was not read
};

// Sends `query` and reads the answer until the server closes the connection (RFC 3912).
WhoisAnswer askWhois(std::string_view serverName, const WhoisAddress& address, std::string_view query,
                     const WhoisLimits& limits);

// Gives each server its queries at least `spacing` apart; callers queue in turn.
class QueryPacer {
public:
    explicit QueryPacer(std::chrono::milliseconds spacing)
        : spacing_(spacing)
    {
    }
    void waitTurn(const std::string& serverName);

private:
    std::chrono::milliseconds spacing_;
    std::mutex mutex_;
    std::map<std::string, std::chrono::steady_clock::time_point> nextTurn_;
};

} // namespace setezor::gateway
