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

std::optional<std::uint32_t> hexNumber(std::string_view text)
{
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// A table row's local address: the address's bytes, printed as 32-bit words
// in the machine's own byte order, then ":" and the port.
struct LocalEnd {
    std::array<unsigned char, 16> bytes{};
    std::size_t size = 0;
    std::uint16_t port = 0;
};

std::optional<LocalEnd> localEnd(std::string_view field)
{
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || (colon != 8 && colon != 32))
        return std::nullopt;
    LocalEnd end;
    end.size = colon / 2;
    for (std::size_t word = 0; word < end.size / 4; ++word) {
        const auto value = hexNumber(field.substr(word * 8, 8));
        if (!value)
            return std::nullopt;
        std::memcpy(end.bytes.data() + word * 4, &*value, 4);
    }
    const auto port = hexNumber(field.substr(colon + 1));
    if (!port || *port > 0xFFFF)
        return std::nullopt;
    end.port = static_cast<std::uint16_t>(*port);
    return end;
}

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        const std::size_t end = std::min(line.find(' '), line.size());
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return fields;
}

// The addresses (raw bytes) a listener may be bound to and still receive a
// connection to `address`, for the IPv4 table and for the IPv6 table.
struct Reaching {
    std::vector<std::array<unsigned char, 16>> ipv4;
    std::vector<std::array<unsigned char, 16>> ipv6;
};

Reaching reachingListeners(const SocketAddress& address)
{
    Reaching reaching;
    std::array<unsigned char, 16> bytes{};
    reaching.ipv6.push_back(bytes); // "::"
    if (address.family() == AF_INET) {
        reaching.ipv4.push_back(bytes); // "0.0.0.0"
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address.storage);
        std::memcpy(bytes.data(), &ipv4.sin_addr, 4);
        reaching.ipv4.push_back(bytes);
        std::array<unsigned char, 16> mapped{};
        mapped[10] = mapped[11] = 0xFF;
        std::memcpy(mapped.data() + 12, &ipv4.sin_addr, 4);
        reaching.ipv6.push_back(mapped);
    } else {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address.storage);
        std::memcpy(bytes.data(), &ipv6.sin6_addr, 16);
        reaching.ipv6.push_back(bytes);
    }
    return reaching;
}

std::uint16_t portOf(const SocketAddress& address)
{
    const in_port_t port = address.family() == AF_INET
        ? reinterpret_cast<const sockaddr_in&>(address.storage).sin_port
        : reinterpret_cast<const sockaddr_in6&>(address.storage).sin6_port;
    return ntohs(port);
}

void addOwners(std::string_view table, const std::vector<std::array<unsigned char, 16>>& reaching, std::uint16_t port,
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
        uid_t owner = 0;
        const auto [tail, error] = std::from_chars(fields[7].data(), fields[7].data() + fields[7].size(), owner);
        if (!local || local->port != port || error != std::errc() || tail != fields[7].data() + fields[7].size())
            continue;
        for (const auto& bytes : reaching)
            if (std::memcmp(bytes.data(), local->bytes.data(), local->size) == 0)
                owners.push_back(owner);
    }
}

std::string tableText(const char* path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error(std::string("нет таблицы сокетов ") + path);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

std::vector<uid_t> listenerOwnersIn(std::string_view tcpTable, std::string_view tcp6Table, const SocketAddress& address)
{
    const Reaching reaching = reachingListeners(address);
    const std::uint16_t port = portOf(address);
    std::vector<uid_t> owners;
    addOwners(tcpTable, reaching.ipv4, port, owners);
    addOwners(tcp6Table, reaching.ipv6, port, owners);
    return owners;
}

std::vector<uid_t> listenerOwners(const SocketAddress& address)
{
    // A kernel without IPv6 has no tcp6 table, and nothing listens there.
    std::ifstream tcp6("/proc/net/tcp6");
    const std::string tcp6Text{std::istreambuf_iterator<char>(tcp6), {}};
    return listenerOwnersIn(tableText("/proc/net/tcp"), tcp6Text, address);
}

} // namespace setezor
