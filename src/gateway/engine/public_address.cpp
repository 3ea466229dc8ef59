// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/engine/public_address.h"

#include "gateway/names/domain_name.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace setezor::gateway {

namespace {

struct Block {
    std::uint32_t network;
    int prefix;
};

// Not on the public internet (RFC 6890 and its successors).
constexpr std::array<Block, 10> nonPublicV4 = {{
    {0x00000000, 8},  // "this network", unspecified
    {0x0A000000, 8},  // private
    {0x64400000, 10}, // shared address space
    {0x7F000000, 8},  // loopback
    {0xA9FE0000, 16}, // link-local
    {0xAC100000, 12}, // private
    {0xC0000000, 24}, // IETF protocol assignments
    {0xC0A80000, 16}, // private
    {0xE0000000, 4},  // multicast
    {0xF0000000, 4},  // reserved, broadcast
}};

bool isPublicV4(std::uint32_t address)
{
    return std::none_of(nonPublicV4.begin(), nonPublicV4.end(), [&](const Block& block) {
        const std::uint32_t mask = ~std::uint32_t(0) << (32 - block.prefix);
        return (address & mask) == block.network;
    });
}

bool isPublicV6(const in6_addr& address)
{
    const std::uint8_t* bytes = address.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        std::uint32_t v4;
        std::memcpy(&v4, bytes + 12, 4);
        return isPublicV4(ntohl(v4));
    }
    const bool unspecifiedOrLoopback = IN6_IS_ADDR_UNSPECIFIED(&address) || IN6_IS_ADDR_LOOPBACK(&address);
    const bool linkLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
    const bool uniqueLocal = (bytes[0] & 0xFE) == 0xFC;
    const bool multicast = bytes[0] == 0xFF;
    const bool deprecatedSiteLocal = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0xC0;
    return !(unspecifiedOrLoopback || linkLocal || uniqueLocal || multicast || deprecatedSiteLocal);
}

} // namespace

bool isPublicAddress(const sockaddr& address)
{
    if (address.sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, &address, sizeof v4);
        return isPublicV4(ntohl(v4.sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, &address, sizeof v6);
        return isPublicV6(v6.sin6_addr);
    }
    return false;
}

bool isServerName(std::string_view name)
{
    if (!isHostName(name))
        return false;
    const std::string_view lastLabel = name.substr(name.rfind('.') + 1);
    if (std::none_of(lastLabel.begin(), lastLabel.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
        return false;
    const std::string text(name);
    in_addr v4;
    in6_addr v6;
    return inet_aton(text.c_str(), &v4) == 0 && inet_pton(AF_INET6, text.c_str(), &v6) != 1;
}

} // namespace setezor::gateway
