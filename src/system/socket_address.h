// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setezor {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t size = 0;

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
    int family() const { return storage.ss_family; }
    std::uint16_t port() const;
};

// `host` with `port` as a socket address, when `host` is an IPv4 or IPv6
// literal (without brackets); nothing for a name.
std::optional<SocketAddress> ipSocketAddress(const std::string& host, std::uint16_t port);

// The address a socket is bound to.
SocketAddress boundAddress(int socket);

// The port of an IPv4 or IPv6 socket address.
std::uint16_t portOf(const sockaddr& address);
// A port written in decimal, 1 to 65535, digits only; nothing otherwise.
std::optional<std::uint16_t> portNumber(std::string_view digits);

// 127.0.0.0/8 or ::1.
bool isLoopback(const sockaddr& address);

// The IP literal of an IPv4 or IPv6 socket address ("192.0.2.1", "::1");
// empty for other families.
std::string ipLiteralOf(const sockaddr& address);

// A host as it stands before ":port": an IPv6 address in brackets.
std::string bracketedHost(std::string_view host);
// The host of "[::1]" and the like without its brackets; other hosts as they are.
std::string_view withoutBrackets(std::string_view host);

// Where the gateway listens and the window finds it: a loopback address and a port.
struct LoopbackAddress {
    std::string host; // "127.0.0.1" and the like, or "::1"
    std::uint16_t port = 0;
};

// "127.0.0.1:4380" or "[::1]:4380". Throws std::invalid_argument for
// anything else, a non-loopback address above all: the gateway is the
// window's alone.
LoopbackAddress parseLoopbackAddress(std::string_view text);

} // namespace setezor
