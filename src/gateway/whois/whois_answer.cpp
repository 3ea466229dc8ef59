// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/whois_answer.h"

#include "gateway/whois/named_domain.h"
#include "gateway/whois/registration_facts.h"

namespace setezor::gateway {

WhoisReading readWhoisAnswer(const WhoisServer& server, std::string_view answer)
{
    return {registrationIn(server, answer), registrationFactsIn(answer), domainsNamedIn(answer)};
}

} // namespace setezor::gateway
