// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/numbers/network_record.h"

#include "text/ascii.h"

namespace setezor::gateway {

void AddressList::add(std::string_view address)
{
    address = trimSpaces(address);
    if (address.empty() || full() || !seen_.insert(toAsciiLower(address)).second)
        return;
    addresses_.emplace_back(address);
}

void AddressList::addAll(const std::vector<std::string>& addresses)
{
    for (const std::string& address : addresses)
        add(address);
}

} // namespace setezor::gateway
