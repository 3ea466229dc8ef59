// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/registration_facts.h"

#include "text/ascii.h"
#include "text/named_values.h"

#include <algorithm>
#include <array>

namespace setezor::gateway {

namespace {

constexpr std::array<std::string_view, 9> expiryKeys = {
    "registry expiry date", "registrar registration expiration date", "expiration date", "expiry date", "domain expires",
    "expires", "paid-till", "renewal date", "expiry",
};
constexpr std::array<std::string_view, 4> registrarKeys = {
    "registrar", "sponsoring registrar", "registrar name", "registrar organization",
};

bool isKey(std::string_view key, const auto& keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

RegistrationFacts registrationFactsIn(std::string_view answer, std::chrono::minutes localOffset)
{
    std::string_view expiry;
    std::string_view registrar;
    forEachLine(answer, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string key = toAsciiLower(trimSpaces(line.substr(0, colon)));
        const std::string_view value = trimSpaces(line.substr(colon + 1));
        if (value.empty())
            return;
        if (expiry.empty() && isKey(key, expiryKeys))
            expiry = value;
        else if (registrar.empty() && isKey(key, registrarKeys))
            registrar = value;
    });
    return clippedFacts(expiry, registrar, localOffset);
}

} // namespace setezor::gateway
