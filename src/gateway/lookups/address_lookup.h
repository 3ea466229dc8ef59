// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/lookup_forms.h"
#include "gateway/lookups/lookup_progress.h"
#include "gateway/lookups/registries.h"
#include "gateway/page/answer_page.h"

namespace setezor::gateway {

// The IP form: who holds an IPv4 or IPv6 address or an AS number. The
// regional registry that holds it, as IANA's lists say (IANA where they say
// nothing), is asked first, and its referrals followed as the registries
// mean them; where port 43 does not carry the query, the registry's RDAP
// service answers. The page opens with a summary of who holds the network
// and where to complain. The form's whois server must be one of the
// table's (403 otherwise). Throws std::invalid_argument for what is no
// address or AS number, RegistryFailure where no registry answered.
// `progress`, when given, hears what the lookup waits for as it goes.
LookupStep<Page> addressLookup(Registries& registries, IpLookupForm form, LookupProgress* progress = nullptr);

} // namespace setezor::gateway
