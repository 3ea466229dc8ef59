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
    std::string words = verdictWords(zone.verdict);
    if (words.empty())
        return "не ясно: " + shortReason(zone.verdict.reason);
    words = oneLine(words);
    if (zone.verdict.registration == Registration::Taken) {
        if (!zone.facts.expiry.empty())
            words += ", до " + oneLine(zone.facts.expiry);
        if (!zone.facts.registrar.empty())
            words += ", регистратор " + oneLine(zone.facts.registrar);
    }
    return words;
}

} // namespace

std::string shortReason(std::string_view text)
{
    return clipToCharacters(oneLine(text), maxReasonCharacters);
}

std::string zoneTable(const std::vector<ZoneVerdict>& zones)
{
    const auto count = [&](Registration registration) {
        return static_cast<std::size_t>(std::count_if(
            zones.begin(), zones.end(), [&](const ZoneVerdict& zone) { return zone.verdict.registration == registration; }));
    };
    const std::size_t freeZones = count(Registration::Free);
    const std::size_t takenZones = count(Registration::Taken);
    const std::size_t unregistrable = count(Registration::Unregistrable);
    std::string table = "Свободны: " + std::to_string(freeZones) + " из " + std::to_string(zones.size()) + " · заняты: "
        + std::to_string(takenZones) + " · не регистрируются: " + std::to_string(unregistrable) + " · не ясно: "
        + std::to_string(zones.size() - freeZones - takenZones - unregistrable) + "\n";
    for (const ZoneVerdict& zone : zones)
        table += zone.shown + "  " + verdictOf(zone) + "\n";
    return table;
}

} // namespace setezor::gateway
