// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace setezor::gateway {

// The five regional registries: the name a user knows each by, its whois
// server and the host of its RDAP service (as IANA's lists name them).
struct RegionalRegistry {
    std::string_view name;
    std::string_view whoisServer;
    std::string_view rdapHost;
};

// The registry of this whois server or RDAP host, any letter case.
const RegionalRegistry* registryOfHost(std::string_view host);

} // namespace setezor::gateway
