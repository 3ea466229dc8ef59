// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/registration.h"

#include <string_view>

namespace setezor::gateway {

// From a whois answer: the first "key: value" line of each fact, keys as the
// registries of the window's zones write them ("Registry Expiry Date",
// "paid-till", "Registrar", "Sponsoring Registrar", …); the expiry read as
// a date at the registry's `localOffset` from UTC.
RegistrationFacts registrationFactsIn(std::string_view answer, std::chrono::minutes localOffset = std::chrono::minutes(0));

} // namespace setezor::gateway
