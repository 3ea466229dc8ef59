// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening_socket.h"

#include "system/ip_literal.h"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace setezor::gateway {

namespace {

bool isLoopback(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 24) == 127;
    return address.ss_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

} // namespace

ListenAddress parseListenAddress(std::string_view text)
{
    const std::size_t colon = text.rfind(':');
    const auto wrong = [&](std::string_view why) {
        return std::invalid_argument("cannot listen on " + std::string(text) + ": " + std::string(why));
    };
    if (colon == std::string_view::npos || colon == 0)
        throw wrong("expected ADDRESS:PORT, 127.0.0.1:4380 or [::1]:4380");
    const std::string_view host = withoutBrackets(text.substr(0, colon));
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
        throw wrong("no such port");
    const auto address = ipSocketAddress(std::string(host), static_cast<std::uint16_t>(port));
    if (!address)
        throw wrong("not an IP address");
    if (!isLoopback(address->storage))
        throw wrong("the gateway listens on a loopback address only (127.0.0.0/8 or ::1)");
    return {std::string(host), static_cast<std::uint16_t>(port)};
}

int listeningSocket(const std::string& host, std::uint16_t port)
{
    const auto bound = ipSocketAddress(host, port);
    if (!bound)
        throw std::runtime_error("not an IP address: " + host);
    const auto cannotListen = [&] {
        return std::runtime_error("cannot listen on " + bracketedHost(host) + ":" + std::to_string(port) + ": " + std::strerror(errno));
    };
    const int fd = ::socket(bound->family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1)
        throw cannotListen();
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, bound->get(), bound->size) != 0 || listen(fd, SOMAXCONN) != 0) {
        const std::runtime_error failure = cannotListen();
        close(fd);
        throw failure;
    }
    return fd;
}

std::uint16_t portOf(int socket)
{
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &size);
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

std::string loopbackHostOf(int socket)
{
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &size) != 0 || !isLoopback(bound))
        throw std::invalid_argument("the socket handed over does not listen on a loopback address");
    return ipLiteralOf(reinterpret_cast<const sockaddr&>(bound));
}

} // namespace setezor::gateway
