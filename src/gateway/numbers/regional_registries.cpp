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

// "https://host/…" or "https://host:443/…": the host.
std::string_view hostOf(std::string_view url)
{
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    return url.substr(0, url.find_first_of(":/"));
}

} // namespace

const RegionalRegistry* registryOfRdapService(std::string_view baseUrl)
{
    const std::string_view host = hostOf(baseUrl);
    for (const RegionalRegistry& registry : registries)
        if (equalIgnoringCase(registry.rdapHost, host))
            return &registry;
    return nullptr;
}

const RegionalRegistry* registryOfWhoisServer(std::string_view server)
{
    for (const RegionalRegistry& registry : registries)
        if (equalIgnoringCase(registry.whoisServer, server))
            return &registry;
    return nullptr;
}

} // namespace setezor::gateway
