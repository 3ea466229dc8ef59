// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/network_record.h"
#include "gateway/names/registration.h"

#include <optional>
#include <string>
#include <string_view>

namespace setezor::gateway {

// What an RDAP service's answer to a domain query says, for the page.
struct RdapReading {
    // From the HTTP status alone: 404 free, 200 with a domain object taken,
    // 429 refused; anything else unknown.
    Registration registration = Registration::Unknown;
    std::string domain; // the name a domain object gives, as the service wrote it
    std::string text;   // the answer as readable lines
    std::string reason; // with no verdict: why, as a note line
    RegistrationFacts facts;
    // A thin registry's pointer to the registrar's RDAP record ("related").
    std::optional<std::string> relatedLink;
    // A taken name's state beyond "registered", from its statuses.
    std::optional<RegistryState> state;
};

// Reads an answer of `status` whose body is `body`; `whole` is false when the
// body was cut at the size limit or broke off: a record cut short is not read
// at all, while an error answer's status stands whatever its body.
RdapReading readRdapAnswer(long status, std::string_view body, bool whole);

// What an RDAP service's answer to an address or AS number query says:
// the record as lines and its facts, or, for an error answer, its
// explanation and why there are no facts.
struct RdapNetworkReading {
    std::string text;
    std::string reason; // with no facts: why, as a note line
    std::optional<NetworkRecord> network;
};
RdapNetworkReading readRdapNetwork(long status, std::string_view body, bool whole);

// An answer's status, as a reason says it: "служба ответила кодом 503".
std::string statusText(long status);

} // namespace setezor::gateway
