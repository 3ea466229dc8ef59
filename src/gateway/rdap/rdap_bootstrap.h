// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// IANA's RDAP bootstrap registry for domains (RFC 9224, dns.json): which
// RDAP service answers for which extension.
struct RdapBootstrap {
    std::string publication; // as IANA wrote it: "2026-12-01T18:00:01Z"
    // Extension (one or more labels, lower case, "xn--p1ai", "co.uk") → the
    // service's base URL, https, ending in "/".
    std::map<std::string, std::string, std::less<>> services;

    // The base URL for `domain` (ASCII, lower case): the entry with the most
    // labels that the name ends with, or nothing when no entry has it.
    std::optional<std::string> serviceFor(std::string_view domain) const;
};

// Reads dns.json. An entry whose services are all plain http is left out:
// RDAP is asked over HTTPS only. Throws RdapFormatError.
RdapBootstrap parseRdapBootstrap(std::string_view json);

// The snapshot built into the gateway, for when nothing newer is at hand.
std::string_view shippedRdapBootstrap();

} // namespace setezor::gateway
