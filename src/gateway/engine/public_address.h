// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <sys/socket.h>

namespace setezor::gateway {

// An address on the public internet: not loopback, private, shared (RFC
// 6598), link-local, multicast, reserved or unspecified, IPv4 or IPv6
// (an IPv4-mapped IPv6 address as its IPv4 one).
bool isPublicAddress(const sockaddr& address);

// A host name as a registry names a server: letters, digits, hyphens and
// dots, its last label with a letter, and not a number in any notation
// inet_aton reads ("2130706433", "0x7f.1") nor an IPv6 address.
bool isServerName(std::string_view name);

} // namespace setezor::gateway
