// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/registration.h"

#include <string_view>

namespace setezor::gateway {

// From a whois answer: the first "key: value" line of each fact, keys as the
// registries of the window's zones write them ("Registry Expiry Date",
// "paid-till", "Registrar", "Sponsoring Registrar", …).
RegistrationFacts registrationFactsIn(std::string_view answer);

} // namespace setezor::gateway
