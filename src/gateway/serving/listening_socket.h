// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/unique_fd.h"

#include <cstdint>
#include <string>

namespace setezor::gateway {

// A TCP socket listening on `address` (0: any free port), with room for many
// lookups arriving at once. Throws std::runtime_error when it cannot.
UniqueFd listeningSocket(const std::string& host, std::uint16_t port);

// The loopback address a listening socket (one the service manager handed
// over) is bound to; throws std::invalid_argument when it is not loopback.
std::string loopbackHostOf(int socket);

} // namespace setezor::gateway
