// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setezor::gateway {

// Where the gateway listens: a loopback address and a port.
struct ListenAddress {
    std::string host; // "127.0.0.1" and the like, or "::1"
    std::uint16_t port = 0;
};

// "127.0.0.1:4380" or "[::1]:4380". Throws std::invalid_argument for
// anything else, a non-loopback address above all: the gateway is the
// window's alone.
ListenAddress parseListenAddress(std::string_view text);

// A TCP socket listening on `address` (0: any free port), with room for many
// lookups arriving at once. Throws std::runtime_error when it cannot.
int listeningSocket(const std::string& host, std::uint16_t port);
std::uint16_t portOf(int socket);

// The loopback address a listening socket (one the service manager handed
// over) is bound to; throws std::invalid_argument when it is not loopback.
std::string loopbackHostOf(int socket);

} // namespace setezor::gateway
