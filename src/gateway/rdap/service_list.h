// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// Which RDAP service answers for what: one of IANA's bootstrap registries
// (RFC 9224) as a lookup holds it.
class BootstrapList {
public:
    virtual ~BootstrapList() = default;
    // The service's base URL for `subject`: a domain name (ASCII, lower
    // case), an address or an AS number as the registries are asked.
    virtual std::optional<std::string> serviceFor(std::string_view subject) const = 0;
    virtual bool empty() const = 0;
};

// What a bootstrap registry's reader keeps of it, told as it streams by.
class ServiceListVisitor {
public:
    virtual ~ServiceListVisitor() = default;
    // An entry of the service being read: an extension, a block, a range of AS numbers.
    virtual void entry(std::string_view entry) = 0;
    // The end of a service: its first HTTPS base URL, ending in "/"; nothing
    // when it has none (RDAP is asked over HTTPS only), and its entries go.
    virtual void service(std::optional<std::string> base) = 0;
    // After each value read: throws RdapFormatError when what is kept has outgrown its room.
    virtual void keepWithinBudget() const {}
};

// A list holds each service's base URL once, numbered in 16 bits: throws
// RdapFormatError when `held` services leave no room for one more.
void requireRoomForAService(std::size_t held);

// Reads a registry, {"publication": …, "services": [[[entries], [URLs]], …]},
// without building the document; returns its publication as IANA wrote it.
// Throws RdapFormatError for what is not such a registry.
std::string readServiceList(std::string_view json, ServiceListVisitor& visitor);

} // namespace setezor::gateway
