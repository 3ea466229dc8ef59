// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/serving/listening_socket.h"

#include "system/errno_text.h"
#include "system/socket_address.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>

namespace setezor::gateway {

UniqueFd listeningSocket(const std::string& host, std::uint16_t port)
{
    const auto bound = ipSocketAddress(host, port);
    if (!bound)
        throw std::runtime_error("not an IP address: " + host);
    const auto cannotListen = [&] {
        return std::runtime_error("cannot listen on " + bracketedHost(host) + ":" + std::to_string(port) + ": " + errnoText(errno));
    };
    UniqueFd socket(::socket(bound->family(), SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        throw cannotListen();
    const int yes = 1;
    setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(socket.get(), bound->get(), bound->size) != 0 || listen(socket.get(), SOMAXCONN) != 0)
        throw cannotListen();
    return socket;
}

std::string loopbackHostOf(int socket)
{
    const SocketAddress bound = boundAddress(socket);
    if (bound.size == 0 || !isLoopback(*bound.get()))
        throw std::invalid_argument("the socket handed over does not listen on a loopback address");
    return ipLiteralOf(*bound.get());
}

} // namespace setezor::gateway
