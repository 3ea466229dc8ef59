// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/rdap/service_list.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// IANA's RDAP bootstrap registry for domains (RFC 9224, dns.json): which
// RDAP service answers for which extension. Each service's base URL is held
// once; the extensions are one sorted table of names that point at it.
class RdapBootstrap final : public BootstrapList {
public:
    // The base URL for `domain` (ASCII, lower case): the entry with the most
    // labels that the name ends with, or nothing when no entry has it.
    std::optional<std::string> serviceFor(std::string_view domain) const override;

    bool empty() const override { return extensions_.empty(); }
    const std::string& publication() const { return publication_; } // as IANA wrote it
    // The memory the list holds, its tables' spare room included.
    std::size_t heldBytes() const;

private:
    friend class BootstrapReader;
    // An extension ("com", "co.uk", "xn--p1ai"): where it stands in `names_`,
    // and the service it points at.
    struct Extension {
        std::uint32_t at;
        std::uint16_t length;
        std::uint16_t service;
    };
    std::string_view nameOf(const Extension& extension) const { return std::string_view(names_).substr(extension.at, extension.length); }

    std::string publication_;
    std::vector<std::string> services_; // base URLs, https, ending in "/"
    std::string names_;                 // every extension, one after another
    std::vector<Extension> extensions_; // sorted by name
};

// Reads dns.json. An entry whose services are all plain http is left out:
// RDAP is asked over HTTPS only. Throws RdapFormatError for what is not the
// list, and for a list that would hold more than four times its own size
// (each URL is held once however many extensions point at it: a list cannot
// multiply itself).
RdapBootstrap parseRdapBootstrap(std::string_view json);

// The snapshot built into the gateway, for when nothing newer is at hand.
std::string_view shippedRdapBootstrap();

} // namespace setezor::gateway
