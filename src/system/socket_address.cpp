// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket_address.h"

#include <arpa/inet.h>
#include <charconv>
#include <netinet/in.h>
#include <stdexcept>

namespace setezor {

std::optional<SocketAddress> ipSocketAddress(const std::string& host, std::uint16_t port)
{
    SocketAddress address;
    auto& v4 = reinterpret_cast<sockaddr_in&>(address.storage);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address.storage);
    if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        address.size = sizeof v4;
        return address;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        address.size = sizeof v6;
        return address;
    }
    return std::nullopt;
}

std::uint16_t SocketAddress::port() const
{
    return portOf(*get());
}

SocketAddress boundAddress(int socket)
{
    SocketAddress address;
    address.size = sizeof address.storage;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address.storage), &address.size) != 0)
        address = {};
    return address;
}

std::uint16_t portOf(const sockaddr& address)
{
    if (address.sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

bool isLoopback(const sockaddr& address)
{
    if (address.sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 24) == 127;
    return address.sa_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

std::string ipLiteralOf(const sockaddr& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

std::string bracketedHost(std::string_view host)
{
    if (host.find(':') == std::string_view::npos)
        return std::string(host);
    std::string bracketed;
    bracketed.reserve(host.size() + 2);
    bracketed.append(1, '[').append(host).append(1, ']');
    return bracketed;
}

std::string_view withoutBrackets(std::string_view host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

std::optional<std::uint16_t> portNumber(std::string_view digits)
{
    unsigned port = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, port);
    if (digits.empty() || error != std::errc() || stop != end || port == 0 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

LoopbackAddress parseLoopbackAddress(std::string_view text)
{
    const std::size_t colon = text.rfind(':');
    const auto wrong = [&](std::string_view why) {
        return std::invalid_argument("cannot listen on " + std::string(text) + ": " + std::string(why));
    };
    if (colon == std::string_view::npos || colon == 0)
        throw wrong("expected ADDRESS:PORT, 127.0.0.1:4380 or [::1]:4380");
    const std::string_view host = withoutBrackets(text.substr(0, colon));
    const auto port = portNumber(text.substr(colon + 1));
    if (!port)
        throw wrong("no such port");
    const auto address = ipSocketAddress(std::string(host), *port);
    if (!address)
        throw wrong("not an IP address");
    if (!isLoopback(*address->get()))
        throw wrong("the gateway listens on a loopback address only (127.0.0.0/8 or ::1)");
    return {std::string(host), *port};
}

} // namespace setezor
