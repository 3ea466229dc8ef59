// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/lookup_task.h"
#include "gateway/engine/registry_failure.h"
#include "gateway/engine/registry_io.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace setezor::gateway {

// No RDAP service can hold a lookup or the gateway's memory for long.
struct RdapLimits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds whole{30'000}; // an answer, its redirects included
    std::size_t maxBody = 1024 * 1024;
    int maxRedirects = 3;
};

// Where the tests' own RDAP servers are: a host name → a loopback port
// (curl's "connect to"), and the loopback ports a connection may reach.
// Empty for users.
struct RdapTestRoutes {
    std::map<std::string, std::uint16_t> hosts;
    std::set<std::uint16_t> allowedLoopbackPorts;
};

struct RdapReply {
    long status = 0;
    std::string body;
    bool whole = true;      // false: cut at maxBody, or broken off
    std::string url;        // the URL that answered, after redirects
    bool answeredElsewhere = false; // a redirect led to another host than the URL asked
    // A 429's or a 503's Retry-After, in seconds from the answer.
    std::optional<std::chrono::seconds> retryAfter;
    // Recalled from the gateway's memory: when the registry gave it.
    std::optional<Clock::time_point> keptFrom;
};

// The service could not be reached: no connection, TLS, time, a refused
// redirect or address. The message is Russian, for the page.
class RdapUnreachable : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// GETs `url` (application/rdap+json) over HTTPS only, certificates checked
// against the system's store, on port 443 and at public addresses only;
// follows at most maxRedirects redirects, each checked like the first URL;
// done by `deadline` at the latest. The registry thread does the waiting.
// Throws RdapUnreachable.
LookupStep<RdapReply> fetchRdap(RegistryIo& io, std::string url, RdapLimits limits, RdapTestRoutes routes,
                            Clock::time_point deadline);
// The same, waited for on the calling thread: for IANA's list, which is
// fetched on a thread of its own.
RdapReply fetchRdapHere(std::string url, RdapLimits limits, RdapTestRoutes routes, Clock::time_point deadline);

// A fetch, one GET after another as redirects lead; what both of the above
// run, each GET on its own thread of waiting.
class RdapFetch {
public:
    RdapFetch(std::string url, RdapLimits limits, RdapTestRoutes routes, Clock::time_point deadline);
    ~RdapFetch();
    RdapFetch(const RdapFetch&) = delete;
    RdapFetch& operator=(const RdapFetch&) = delete;

    // The next GET, ready to be performed; null once the answer is in.
    // Throws RdapUnreachable for a URL or a redirect that is refused.
    CURL* next();
    // How that GET ended; throws RdapUnreachable when it failed.
    void take(CURLcode result);
    RdapReply reply();

private:
    std::string url_;
    std::string next_; // empty once the answer is in
    RdapLimits limits_;
    RdapTestRoutes routes_;
    Clock::time_point end_;
    int redirects_ = 0;
    struct Hop; // one GET's handle and state
    std::unique_ptr<Hop> hop_;
};

} // namespace setezor::gateway
