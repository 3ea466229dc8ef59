// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/names/registration.h"
#include "gateway/whois/whois_servers.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// What a registry's whois answer about a name says: the registry's word on
// it (whois_servers.h: registrationIn), a taken name's facts, and the
// domains it names, in the form they are asked in.
struct WhoisReading {
    Registration said = Registration::Unknown;
    RegistrationFacts facts;
    std::vector<std::string> namesAnswered;
    // The registry's own state, where it gives one (stateIn): its word
    // decides over the phrases' verdict.
    std::optional<RegistryState> state;
};

WhoisReading readWhoisAnswer(const WhoisServer& server, std::string_view answer);

} // namespace setezor::gateway
