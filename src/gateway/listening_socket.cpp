#include "listening_socket.h"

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

// `host` as a socket address with `port`, when it is an IP literal.
bool socketAddress(const std::string& host, std::uint16_t port, sockaddr_storage& bound, socklen_t& size)
{
    auto& v4 = reinterpret_cast<sockaddr_in&>(bound);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(bound);
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        size = sizeof v4;
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        size = sizeof v6;
        return true;
    }
    return false;
}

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
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
        throw wrong("no such port");
    sockaddr_storage address{};
    socklen_t size = 0;
    if (!socketAddress(std::string(host), static_cast<std::uint16_t>(port), address, size))
        throw wrong("not an IP address");
    if (!isLoopback(address))
        throw wrong("the gateway listens on a loopback address only (127.0.0.0/8 or ::1)");
    return {std::string(host), static_cast<std::uint16_t>(port)};
}

int listeningSocket(const std::string& host, std::uint16_t port)
{
    sockaddr_storage bound{};
    socklen_t size = 0;
    if (!socketAddress(host, port, bound, size))
        throw std::runtime_error("not an IP address: " + host);
    const auto cannotListen = [&] {
        return std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno));
    };
    const int fd = ::socket(bound.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1)
        throw cannotListen();
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, reinterpret_cast<sockaddr*>(&bound), size) != 0 || listen(fd, SOMAXCONN) != 0) {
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
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = bound.ss_family == AF_INET6
        ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6&>(bound).sin6_addr)
        : static_cast<const void*>(&reinterpret_cast<sockaddr_in&>(bound).sin_addr);
    inet_ntop(bound.ss_family, address, text, sizeof text);
    return text;
}

} // namespace setezor::gateway
