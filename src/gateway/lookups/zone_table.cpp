// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zone_table.h"

#include "gateway/lookups/verdict.h"
#include "text/code_pages.h"

#include <algorithm>

namespace setezor::gateway {

namespace {

// A zone's facts and reasons stay on its line: a failure may name two
// services on two lines, and an RDAP record's names may hold line breaks.
std::string oneLine(std::string_view text)
{
    std::string line;
    bool inBreak = false;
    for (const char c : text) {
        const bool breaks = c == '\n' || c == '\r' || c == '\t';
        if (breaks && !inBreak && !line.empty())
            line += ' ';
        else if (!breaks)
            line += c;
        inBreak = breaks;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

std::string verdictOf(const ZoneVerdict& zone)
{
    switch (zone.registration) {
    case Registration::Free: return std::string(verdictWord(zone.registration));
    case Registration::Taken: {
        std::string taken(verdictWord(zone.registration));
        if (!zone.expiry.empty())
            taken += ", до " + oneLine(zone.expiry);
        if (!zone.registrar.empty())
            taken += ", регистратор " + oneLine(zone.registrar);
        return taken;
    }
    case Registration::Refused:
    case Registration::Unknown: break;
    }
    return "не ясно: " + shortReason(zone.reason);
}

} // namespace

std::string shortReason(std::string_view text)
{
    return clipToCharacters(oneLine(text), maxReasonCharacters);
}

std::string zoneTable(const std::vector<ZoneVerdict>& zones)
{
    const auto count = [&](Registration registration) {
        return static_cast<std::size_t>(std::count_if(zones.begin(), zones.end(),
                                                      [&](const ZoneVerdict& zone) { return zone.registration == registration; }));
    };
    const std::size_t freeZones = count(Registration::Free);
    const std::size_t takenZones = count(Registration::Taken);
    std::string table = "Свободны: " + std::to_string(freeZones) + " из " + std::to_string(zones.size()) + " · заняты: "
        + std::to_string(takenZones) + " · не ясно: " + std::to_string(zones.size() - freeZones - takenZones) + "\n";
    for (const ZoneVerdict& zone : zones)
        table += zone.shown + "  " + verdictOf(zone) + "\n";
    return table;
}

} // namespace setezor::gateway
