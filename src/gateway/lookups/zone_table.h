// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gateway/engine/registry_failure.h"
#include "gateway/lookups/verdict.h"
#include "gateway/names/registration.h"
#include "gateway/page/answer_page.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// What one zone's check came to: the name as typed, the verdict (why there
// is none, where there is none), and what the answer gives of a taken
// name's registration.
struct ZoneVerdict {
    std::string shown;
    Verdict verdict;
    RegistrationFacts facts;
    std::optional<Clock::time_point> recalledFrom; // answered from the gateway's memory
    std::string awaiting; // while the zone has no verdict yet: what its line says instead
};

// The longest reason a zone's line gives, in characters: a registry sends
// what it likes.
constexpr std::size_t maxReasonCharacters = 400;

// `text` on one line (line breaks and tabs become a space), cut to
// maxReasonCharacters characters (UTF-8), "…" marking a cut.
std::string shortReason(std::string_view text);

// A line per zone in the order asked, the names in one column (counted in
// characters), each verdict's word bold and its reason or facts after it,
// broken at words under the verdict past viewColumns; a taken name's days
// left counted from `today`; a zone still awaited says what it waits for.
std::vector<MarkedText> zoneLines(const std::vector<ZoneVerdict>& zones, CalendarDate today);

// The check of several zones as the page shows it: a line counting free,
// taken, unregistrable and unclear zones, then the zones' lines.
std::vector<MarkedText> zoneTable(const std::vector<ZoneVerdict>& zones, CalendarDate today);

} // namespace setezor::gateway
