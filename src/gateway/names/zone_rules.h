// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// What a zone's registry publishes about the names it registers: the
// letters a name may hold, its shortest length, and the level it registers
// (one label below the zone). A name the zone does not register is never
// asked about: no registry is asked, none of its limit is spent.

// Why `name` (ASCII, lower case, the zone itself left out) cannot be
// registered in `zone` (ASCII, lower case), in the words of a zone's line
// ("в зоне ru — только латинские буквы, цифры и дефис"); nothing when it
// can as far as the rules tell, and the registry is asked. `shownZone` is
// the zone as the user reads it. The general rules of host names (RFC 1035,
// RFC 5891), which hold in every zone, are asciiDomainName's: a name against
// them is no domain name at all.
std::optional<std::string> whyNotRegistrable(std::string_view name, std::string_view zone, std::string_view shownZone);

} // namespace setezor::gateway
