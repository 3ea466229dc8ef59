// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_address.h"

#include "system/socket_address.h"
#include "system/unique_fd.h"

#include <sys/socket.h>

namespace setezor {

namespace {

// Any address on the internet would do: connecting a UDP socket only asks the
// routing table which local address would speak to it; no packet is sent.
constexpr const char* internetAddress = "1.1.1.1";

} // namespace

std::string queryLocalAddress()
{
    const UniqueFd probe(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const SocketAddress remote = *ipSocketAddress(internetAddress, 53);
    if (!probe.valid() || connect(probe.get(), remote.get(), remote.size) != 0)
        return "0.0.0.0";
    const SocketAddress local = boundAddress(probe.get());
    return local.size == 0 ? "0.0.0.0" : ipLiteralOf(*local.get());
}

} // namespace setezor
