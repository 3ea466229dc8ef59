// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/numbers/network_record.h"
#include "gateway/rdap/rdap_json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// What the page shows of an RDAP answer (RFC 9083). The JSON is read as it
// streams by and only these lines are kept, so a record costs no more memory
// than its lines, and its lines are never longer than twice the record.
struct RdapDocument {
    std::string objectClassName;
    std::string ldhName; // the domain object's name, as the service wrote it
    std::vector<std::string> statuses; // as the service wrote them (RFC 9083, section 10.2.2)
    // A domain's registration: when it expires (as written) and its registrar.
    std::string expiry;
    std::string registrar;
    // The record as readable lines, Russian labels. A domain: the name and
    // its Unicode form, statuses, registrar, events, name servers, DNSSEC;
    // an IP network or AS numbers: the block, its name, type, country,
    // statuses and events. Then the contacts from their jCards (RFC 7095),
    // each entity's own entities indented under it, the remarks and notices.
    // Fields of another type than RFC 9083 gives are left out.
    std::string lines;
    // An IP network's or AS numbers' facts for the summary: the registrant's
    // name (an organisation's first), and the addresses of every entity with
    // the role "abuse", nested ones included (those typed "abuse" where an
    // entity marks some).
    std::optional<NetworkRecord> network;
    // An error answer (RFC 9083 section 6): its code, title and description.
    std::string errorLines;
    // A thin registry's pointer to the registrar's RDAP record ("related").
    std::optional<std::string> relatedLink;
};

// Reads `json`; throws RdapFormatError when it is not JSON or breaks `bounds`.
RdapDocument readRdapDocument(std::string_view json, JsonBounds bounds = {});

} // namespace setezor::gateway
