// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// A registry's answer is about the name asked when it says so: where the
// answer names a domain at all ("Domain Name: …", "domain: …", Nominet's name
// on the line under "Domain name:", Verisign's `No match for "…"`) and none
// of the names is `domain` (ASCII, lower case), that other name; nothing
// when the answer names `domain` or no domain. A relay's or a registry's
// mix-up then gives no verdict about the wrong name.
std::optional<std::string> otherDomainNamedIn(std::string_view answer, std::string_view domain);

} // namespace setezor::gateway
