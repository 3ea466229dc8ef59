// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What asking a registry's service means to both clients, whois and RDAP:
// the clock a lookup's deadline is measured on, and the failure that names
// the service.

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace setezor::gateway {

using Clock = std::chrono::steady_clock;

// What is left until `deadline`, never below nothing.
inline std::chrono::milliseconds timeLeft(Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// A registry's service (a whois server, an RDAP service) could not be asked,
// or did not answer in time; the message is Russian and names the service,
// for the page.
class RegistryFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace setezor::gateway
