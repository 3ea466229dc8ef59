// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace setezor::testing {

// A loopback port on which nothing listens.
std::uint16_t closedPort();

// A TCP socket listening on `address` (an IPv4 or IPv6 literal) and `port`,
// owned by the calling process's user; -1 when it cannot be made. Only
// system calls: it may run in a forked child.
int listeningSocket(const std::string& address, std::uint16_t port);

} // namespace setezor::testing
