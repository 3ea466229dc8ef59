// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/number_range.h"

#include <string>
#include <vector>

namespace setezor::gateway {

// A network, or a block of AS numbers, as one registry's answer describes it.
struct NetworkRecord {
    NumberRange range;
    std::string name;    // netname, NetName, as-name, ASName, RDAP's "name"
    std::string holder;  // the organisation: org-name, OrgName, CustName, owner, the registrant's fn
    std::string country; // the two letters the registry gives
    std::vector<std::string> abuse; // every address it names as the abuse contact
};

// Adds `address` to `addresses` unless it is there already in any letter case.
void addAddress(std::vector<std::string>& addresses, std::string_view address);

} // namespace setezor::gateway
