// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/regional_registries.h"

#include "text/ascii.h"

#include <array>

namespace setezor::gateway {

namespace {

constexpr std::array<RegionalRegistry, 5> registries = {{
    {"RIPE NCC", "whois.ripe.net", "rdap.db.ripe.net"},
    {"ARIN", "whois.arin.net", "rdap.arin.net"},
    {"APNIC", "whois.apnic.net", "rdap.apnic.net"},
    {"LACNIC", "whois.lacnic.net", "rdap.lacnic.net"},
    {"AFRINIC", "whois.afrinic.net", "rdap.afrinic.net"},
}};

} // namespace

const RegionalRegistry* registryOfHost(std::string_view host)
{
    for (const RegionalRegistry& registry : registries)
        if (equalIgnoringCase(registry.whoisServer, host) || equalIgnoringCase(registry.rdapHost, host))
            return &registry;
    return nullptr;
}

} // namespace setezor::gateway
