// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What asking a registry's service means to both clients, whois and RDAP:
// the clock a lookup's deadline is measured on, and the failure that names
// the service.

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace setezor::gateway {

using Clock = std::chrono::steady_clock;

// What is left until `deadline`, never below nothing.
inline std::chrono::milliseconds timeLeft(Clock::time_point deadline)
{
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// A registry's service (a whois server, an RDAP service) could not be asked,
// or did not answer in time. Its message says in a site owner's words what
// happened and what to do («нет ответа от регистратуры за 30 с — повторите
// позже», failure_words.h); its detail names the service and what went
// wrong, for the lines below the page's first («Сервер whois whois.denic.de
// не дал ответа за 30 с»).
class RegistryFailure : public std::runtime_error {
public:
    RegistryFailure(const std::string& plain, std::string detail)
        : std::runtime_error(plain)
        , detail_(std::move(detail))
    {
    }
    const std::string& detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

} // namespace setezor::gateway
