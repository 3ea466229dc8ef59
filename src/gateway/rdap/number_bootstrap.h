// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/number_range.h"
#include "gateway/rdap/service_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// IANA's RDAP bootstrap registry for one space of numbers (RFC 9224:
// ipv4.json, ipv6.json, asn.json): which regional registry's service
// answers for which block. Each service's base URL is held once.
class NumberBootstrap final : public BootstrapList {
public:
    explicit NumberBootstrap(NumberKind kind)
        : kind_(kind)
    {
    }

    // The base URL for `subject`, an address or an AS number as the
    // registries are asked: the service of the narrowest block that holds it.
    std::optional<std::string> serviceFor(std::string_view subject) const override;
    bool empty() const override { return blocks_.empty(); }

private:
    friend class NumberBootstrapReader;
    struct Block {
        NumberRange range;
        std::uint16_t service;
    };
    NumberKind kind_;
    std::vector<std::string> services_; // base URLs, https, ending in "/"
    std::vector<Block> blocks_;
};

// Reads ipv4.json, ipv6.json or asn.json. A service whose URLs are all
// plain http is left out, and so is an entry that is not a block of `kind`.
// Throws RdapFormatError for what is not such a registry, or for one of
// more than 65,536 blocks (IANA's have a few hundred).
NumberBootstrap parseNumberBootstrap(NumberKind kind, std::string_view json);

// The snapshot of IANA's list for `kind` built into the gateway.
std::string_view shippedNumberBootstrap(NumberKind kind);

} // namespace setezor::gateway
