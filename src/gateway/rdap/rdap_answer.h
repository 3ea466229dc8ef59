// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/network_record.h"
#include "gateway/registry_call.h"
#include "gateway/whois/registration_facts.h"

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
};

// Reads an answer of `status` whose body is `body`; `whole` is false when the
// body was cut at the size limit or broke off: a record cut short is not read
// at all, while an error answer's status stands whatever its body.
RdapReading readRdapAnswer(long status, std::string_view body, bool whole);

// The verdict stands only where the registry gave it about `domain` (ASCII,
// lower case): a domain object of another name, or a 404 from a host the
// service redirected to (`answeredElsewhere`) rather than from the service
// itself, gives none, and the reason says why.
void keepVerdictAbout(RdapReading& reading, std::string_view domain, bool answeredElsewhere);

// What an RDAP service's answer to an address or AS number query says:
// the record as lines and its facts, or, for an error answer, its
// explanation and why there are no facts.
struct RdapNetworkReading {
    std::string text;
    std::string reason; // with no facts: why, as a note line
    std::optional<NetworkRecord> network;
};
RdapNetworkReading readRdapNetwork(long status, std::string_view body, bool whole);

} // namespace setezor::gateway
