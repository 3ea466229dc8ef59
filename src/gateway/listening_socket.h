#pragma once

#include <cstdint>
#include <string>

namespace setezor::gateway {

// A TCP socket listening on `address` (an IPv4 or IPv6 literal) and `port`
// (0: any free port), with room for many lookups arriving at once. Throws
// std::runtime_error when it cannot.
int listeningSocket(const std::string& address, std::uint16_t port);
std::uint16_t portOf(int socket);

} // namespace setezor::gateway
