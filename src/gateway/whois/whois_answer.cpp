// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_answer.h"

#include "gateway/whois/named_domain.h"
#include "gateway/whois/registration_facts.h"

namespace setezor::gateway {

WhoisReading readWhoisAnswer(const WhoisServer& server, std::string_view answer)
{
    WhoisReading reading{registrationIn(server, answer), registrationFactsIn(answer, server.localOffset), domainsNamedIn(answer), {}};
    if (reading.said != Registration::Refused)
        reading.state = stateIn(answer);
    if (reading.state)
        reading.said = reading.state->registration;
    return reading;
}

} // namespace setezor::gateway
