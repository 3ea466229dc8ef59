// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/registry_call.h"

#include <chrono>
#include <cstdint>
#include <map>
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
};

// The service could not be reached: no connection, TLS, time, a refused
// redirect or address. The message is Russian, for the page.
class RdapUnreachable : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// GETs `url` (application/rdap+json) over HTTPS only, certificates checked
// against the system's store, on port 443 and at public addresses only;
// follows at most maxRedirects redirects, each checked like the first URL;
// done by `deadline` at the latest.
RdapReply fetchRdap(const std::string& url, const RdapLimits& limits, const RdapTestRoutes& routes,
                    Clock::time_point deadline);

} // namespace setezor::gateway
