// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// The domains a registry's answer names ("Domain Name: …", "domain: …",
// Nominet's name on the line under "Domain name:", Verisign's `No match for
// "…"`), in the form they are asked in: ASCII, lower case, no final dot.
// lookups/verdict.h decides what they mean for the verdict.
std::vector<std::string> domainsNamedIn(std::string_view answer);

} // namespace setezor::gateway
