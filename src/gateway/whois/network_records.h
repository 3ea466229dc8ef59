// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/network_record.h"

#include <string_view>
#include <vector>

namespace setezor::gateway {

// The networks (or blocks of AS numbers, for `kind` AsNumber) a regional
// registry's whois answer describes, with the facts the summary shows, in
// the answer's order. Read from RPSL objects (RIPE, AFRINIC, APNIC and the
// national registries it mirrors, LACNIC's own kind) or from ARIN's records.
// Abuse addresses are only those the registry names as such: RIPE's "Abuse
// contact" line, an abuse-c's abuse-mailbox (LACNIC's: its e-mail), an irt's
// abuse-mailbox, ARIN's OrgAbuseEmail and RAbuseEmail; never remarks. A
// placeholder that only points elsewhere (a block "not managed" here, the
// whole address space, ARIN's "Allocated to" and "Transferred to", and an AS
// number ARIN refers to another regional registry) is no network. IANA's answers are not read: they only say which registry to ask.
std::vector<NetworkRecord> networkRecordsIn(std::string_view answer, NumberKind kind);

// Whether an RPSL answer asked without its referenced objects (RIPE's -r)
// leaves out what the summary reads: an organisation a network names (its
// holder), or the contacts of a network that names no abuse address
// otherwise (its roles' abuse-mailbox, before abuse-c).
bool leavesOutReferencedObjects(std::string_view answer, NumberKind kind);

} // namespace setezor::gateway
