// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace setezor::gateway {

// How many queries a registry's service takes from one address, as the
// registry publishes it: each count is the most in its span, nothing where
// the registry names none. Past it a registry refuses and blocks, some for
// an hour, some until a person writes to them, so the gateway keeps within
// every count and never sends the query that would pass one.
struct RegistryLimit {
    std::string_view service; // a whois server or an RDAP host; empty: the default row
    int perSecond = 0;
    int perMinute = 0;
    int perQuarterHour = 0;
    int perHour = 0;
    int perDay = 0;
    // RIPE counts only the answers that carry personal data (person and role
    // objects): a query with -r carries none and is not counted for the day.
    bool dayCountsPersonalData = false;
    // How long a refusal of this service stops every query to it, where the
    // refusal names no time of its own.
    std::chrono::seconds backOff{15 * 60};
    std::string_view source;
};

// One span of a limit: at most `queries` in any `length`.
struct LimitSpan {
    std::chrono::seconds length;
    int queries;
    std::string_view words; // "в минуту"
};

// The service's row; the default row for a service the registries publish no number for.
const RegistryLimit& limitOf(std::string_view service);
// Its spans, shortest first (per second is the spacing, not a span).
std::vector<LimitSpan> spansOf(const RegistryLimit& limit);
// "12 в минуту, 1 000 в сутки"
std::string limitWords(const RegistryLimit& limit);
// Every row and the default under a heading, one a line, in aligned
// columns: service, limits, source; for `setezor-gateway --limits`.
std::string limitsTable();

} // namespace setezor::gateway
