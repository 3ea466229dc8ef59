// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/number_range.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace setezor::gateway {

// The most abuse addresses a network's facts keep: a registry may name
// thousands, and the summary shows a line of them.
constexpr std::size_t maxAbuseAddresses = 8;

// Addresses in the order first named, each once in any letter case, at most
// `most` of them; adding one costs the same however many were named.
class AddressList {
public:
    explicit AddressList(std::size_t most = maxAbuseAddresses)
        : most_(most)
    {
    }
    void add(std::string_view address);
    void addAll(const std::vector<std::string>& addresses);
    bool full() const { return addresses_.size() >= most_; }
    const std::vector<std::string>& addresses() const { return addresses_; }

private:
    std::size_t most_;
    std::vector<std::string> addresses_;
    std::unordered_set<std::string> seen_; // in small letters
};

// A network, or a block of AS numbers, as one registry's answer describes it.
struct NetworkRecord {
    NumberRange range;
    std::string name;    // netname, NetName, as-name, ASName, RDAP's "name"
    std::string holder;  // the organisation: org-name, OrgName, CustName, owner, the registrant's fn
    std::string country; // the two letters the registry gives
    std::vector<std::string> abuse; // the addresses it names as the abuse contact, at most maxAbuseAddresses
    std::string namedBy; // whose answer it is: the regional registry's name ("ARIN"), else its server
    std::size_t fromAnswer = 0; // which of the lookup's answers, in their order
};

} // namespace setezor::gateway
