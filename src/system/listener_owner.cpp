// SPDX-License-Identifier: GPL-3.0-or-later
#include "listener_owner.h"

#include <netinet/in.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

namespace setezor {

namespace {

// The kernel's state number for a listening socket.
constexpr std::string_view listenState = "0A";

// An IPv4 address in its first 4 bytes, or an IPv6 address.
using RawAddress = std::array<unsigned char, 16>;

std::optional<std::uint32_t> numberOf(std::string_view text, int base)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// A table row's local address: the address's bytes, printed as 32-bit words
// in the machine's own byte order, then ":" and the port.
struct LocalEnd {
    RawAddress bytes{};
    std::size_t size = 0;
    std::uint16_t port = 0;
};

std::optional<LocalEnd> localEnd(std::string_view field)
{
    const std::size_t colon = field.find(':');
    if (colon != 8 && colon != 32)
        return std::nullopt;
    LocalEnd end;
    end.size = colon / 2;
    for (std::size_t word = 0; word < end.size / 4; ++word) {
        const auto value = numberOf(field.substr(word * 8, 8), 16);
        if (!value)
            return std::nullopt;
        std::memcpy(end.bytes.data() + word * 4, &*value, 4);
    }
    const auto port = numberOf(field.substr(colon + 1), 16);
    if (!port || *port > 0xFFFF)
        return std::nullopt;
    end.port = static_cast<std::uint16_t>(*port);
    return end;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = line.find_first_not_of(' '); start != std::string_view::npos;
         start = line.find_first_not_of(' ', start)) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

// The addresses a listener may be bound to and still receive a connection
// to `address`, in the IPv4 table and in the IPv6 table.
struct Reaching {
    std::vector<RawAddress> ipv4;
    std::vector<RawAddress> ipv6;
};

Reaching reachingListeners(const SocketAddress& address)
{
    const RawAddress wildcard{};
    RawAddress exact{};
    if (address.family() == AF_INET6) {
        std::memcpy(exact.data(), &reinterpret_cast<const sockaddr_in6&>(address.storage).sin6_addr, 16);
        return {{}, {wildcard, exact}};
    }
    const in_addr& ipv4 = reinterpret_cast<const sockaddr_in&>(address.storage).sin_addr;
    std::memcpy(exact.data(), &ipv4, 4);
    RawAddress mapped{};
    mapped[10] = mapped[11] = 0xFF;
    std::memcpy(mapped.data() + 12, &ipv4, 4);
    return {{wildcard, exact}, {wildcard, mapped}};
}

void addOwners(std::string_view table, const std::vector<RawAddress>& reaching, std::uint16_t port,
               std::vector<uid_t>& owners)
{
    while (!table.empty()) {
        const std::size_t end = std::min(table.find('\n'), table.size());
        const std::vector<std::string_view> fields = fieldsOf(table.substr(0, end));
        table.remove_prefix(std::min(end + 1, table.size()));
        // sl, local address, remote address, state, queues, timer, retransmits, uid, ...
        if (fields.size() < 8 || fields[3] != listenState)
            continue;
        const auto local = localEnd(fields[1]);
        const auto owner = numberOf(fields[7], 10);
        if (!local || !owner || local->port != port)
            continue;
        for (const RawAddress& bytes : reaching)
            if (std::memcmp(bytes.data(), local->bytes.data(), local->size) == 0)
                owners.push_back(*owner);
    }
}

// A table's text; empty where the kernel keeps none (no IPv6).
std::string tableText(const char* path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

std::vector<uid_t> listenerOwnersIn(std::string_view tcpTable, std::string_view tcp6Table, const SocketAddress& address)
{
    const Reaching reaching = reachingListeners(address);
    const std::uint16_t port = address.port();
    std::vector<uid_t> owners;
    addOwners(tcpTable, reaching.ipv4, port, owners);
    addOwners(tcp6Table, reaching.ipv6, port, owners);
    return owners;
}

std::vector<uid_t> listenerOwners(const SocketAddress& address)
{
    // Without it nobody could be told from the user: nothing is believed.
    const std::string tcpTable = tableText("/proc/net/tcp");
    if (tcpTable.empty())
        throw std::runtime_error("Нет таблицы сокетов /proc/net/tcp: не видно, чья программа слушает адрес шлюза");
    return listenerOwnersIn(tcpTable, tableText("/proc/net/tcp6"), address);
}

} // namespace setezor
