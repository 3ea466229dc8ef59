// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace setezor::testing {

// The user id of nobody, the user another user's program runs as in tests.
inline constexpr uid_t nobodyUid = 65534;

// Whether another user (nobody), listening at `usersPort` itself, would
// believe the listeners at `usersPort` and `rootsPort` are its own
// gateway's: a root's listener and the user's own. Needs root.
bool anotherUserBelieves(std::uint16_t usersPort, std::uint16_t rootsPort);

// Makes nobody the owner of `path`; throws when it cannot (it needs root).
void giveToNobody(const std::string& path);

// A TCP socket listening on `address` (an IPv4 or IPv6 literal) and `port`,
// made by a process of another user (nobody), as a second local user's
// program would hold the port. Needs root; counts the connections it accepts.
class ForeignListener {
public:
    ForeignListener(const std::string& address, std::uint16_t port);
    ~ForeignListener();
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    int connectionCount();

private:
    pid_t process_ = -1;
    int reports_ = -1; // a byte for each accepted connection
    int connections_ = 0;
};

} // namespace setezor::testing
