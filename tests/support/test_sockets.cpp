// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_sockets.h"

#include "system/socket_address.h"
#include "system/unique_fd.h"

#include <sys/socket.h>
#include <unistd.h>

namespace setezor::testing {

std::uint16_t closedPort()
{
    const UniqueFd probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const SocketAddress loopback = *ipSocketAddress("127.0.0.1", 0);
    bind(probe.get(), loopback.get(), loopback.size);
    return boundAddress(probe.get()).port();
}

int listeningSocket(const std::string& address, std::uint16_t port)
{
    const auto socketAddress = ipSocketAddress(address, port);
    if (!socketAddress)
        return -1;
    const int listener = socket(socketAddress->family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (listener < 0 || bind(listener, socketAddress->get(), socketAddress->size) != 0 || listen(listener, 16) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

} // namespace setezor::testing
