#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace setezor::gateway {

// An RDAP domain object (RFC 9083) as readable lines, Russian labels: the
// name and its Unicode form, statuses, registrar, events, name servers,
// DNSSEC, contacts from their jCards (RFC 7095), the notices and remarks.
// Fields that are missing or of another type than RFC 9083 gives are left out.
std::string domainLines(const nlohmann::json& answer);

// An RDAP error answer (RFC 9083 section 6): its code, title and description.
std::string errorLines(const nlohmann::json& answer);

} // namespace setezor::gateway
