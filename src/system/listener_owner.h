// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/socket_address.h"

#include <string_view>
#include <sys/types.h>
#include <vector>

namespace setezor {

// The user ids owning the TCP sockets that listen where a connection to
// `address` could arrive: bound to that very address, or to its family's
// wildcard (an IPv6 wildcard takes IPv4 connections too, where dual-stack),
// or to its IPv4-mapped IPv6 form. The kernel names them in /proc/net/tcp
// and /proc/net/tcp6. Empty when nothing listens there.
std::vector<uid_t> listenerOwners(const SocketAddress& address);

// The same, read from the text of those two tables.
std::vector<uid_t> listenerOwnersIn(std::string_view tcpTable, std::string_view tcp6Table, const SocketAddress& address);

} // namespace setezor
