// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/lookups/registries.h"
#include "gateway/lookups/verdict.h"
#include "gateway/lookups/zone_list.h"
#include "gateway/names/registration.h"
#include "gateway/page/answer_page.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// A name to check in one zone: ASCII for the registries, as typed for the
// user's lines (Cyrillic stays Cyrillic).
struct CheckedName {
    std::string name; // below the zone
    std::string domain;
    std::string extension;
    std::string typedExtension;
    std::string shown;
};
CheckedName checkedName(std::string_view typedName, const std::string& name, const AskedZone& zone);

// The verdict on a name, what the registry said of its registration, and
// its answers for the page: none when the lookup had no time or room left
// to ask, or when the zone's rules refuse the name.
struct DomainAnswer {
    Verdict verdict;
    RegistrationFacts facts;
    std::vector<AnswerSection> sections;
    // The answer came from the gateway's memory: when the registry gave it.
    std::optional<Clock::time_point> recalledFrom;

    // False where the lookup's time or room ran out before a registry was asked.
    bool asked() const { return !sections.empty() || verdict.registration == Registration::Unregistrable; }
};

// One name in one zone: first the zone's rules, and a name they refuse is
// asked of no registry; then RDAP where IANA's list names the zone's
// service (the registrar's record after a thin registry's), port 43 after
// it when RDAP cannot be reached, or for every other zone. Throws
// RegistryFailure, and std::invalid_argument for a zone that does not
// exist: one typed in Cyrillic where its Latin reading is a zone ("ру"),
// and one IANA knows no server of.
LookupStep<DomainAnswer> domainAnswer(Registries& registries, CheckedName checked, LookupBudget& budget);

} // namespace setezor::gateway
