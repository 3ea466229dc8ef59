// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/lookup_task.h"
#include "gateway/engine/registry_failure.h"
#include "gateway/engine/registry_io.h"
#include "system/unique_fd.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// No whois server can hold a lookup or the gateway's memory for long.
struct WhoisLimits {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds whole{30'000};
    // All the answers of one lookup together, every referral included.
    std::size_t maxAnswer = 1024 * 1024;
    // Two queries to one service (a whois server, an RDAP host) are at least
    // this far apart, or further where its registry publishes a stricter pace.
    std::chrono::milliseconds spacing{1'000};
    // A whole lookup, every referral included; shorter than the window's
    // minute of patience with a silent server.
    std::chrono::milliseconds lookup{45'000};
};

// Where a whois server is reached: its name on port 43, and only at a public
// address. Tests put loopback ports in place of the names.
struct WhoisAddress {
    std::string host;
    std::uint16_t port = 43;
    bool anyAddress = false; // the tests' loopback servers; never for users
};
// The route to each whois server by its name.
using WhoisRoute = std::function<WhoisAddress(std::string_view serverName)>;
WhoisAddress onPort43(std::string_view serverName);

struct WhoisAnswer {
    std::string bytes;
    bool cut = false;     // longer than the room it had; the rest was not read
    bool stalled = false; // the server fell silent, or time ran out, before its end
};

// Port 43 did not carry the query: the connection was refused or not made
// in time, or broken before the server said a word. Networks that block
// port 43 look like this.
class WhoisUnreachable : public RegistryFailure {
    using RegistryFailure::RegistryFailure;
};

// Sends `query` and reads the answer until the server closes the connection
// (RFC 3912), at most `room` bytes and not past `deadline`. The server's
// name is resolved on the lookup's worker; the registry thread does the
// waiting. Throws RegistryFailure, naming the server: WhoisUnreachable
// where port 43 did not carry the query.
LookupStep<WhoisAnswer> askWhois(RegistryIo& io, std::string serverName, WhoisAddress address, std::string query,
                             WhoisLimits limits, std::size_t room, Clock::time_point deadline);

// Connects only where the server's name leads to a public address (any
// address for the tests' loopback servers), so that no name can make the
// gateway knock on this machine's or its network's own services: the socket
// with its connection begun. Throws RegistryFailure (WhoisUnreachable when
// the connection is refused at once).
UniqueFd connectToWhois(std::string_view serverName, const WhoisAddress& address);

} // namespace setezor::gateway
