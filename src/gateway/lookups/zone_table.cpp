// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zone_table.h"

#include "gateway/lookups/verdict.h"
#include "text/code_pages.h"
#include "text/line_wrap.h"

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

// A zone's verdict on its line: its word, bold on the page, and what follows it.
VerdictWords wordsOf(const ZoneVerdict& zone, CalendarDate today)
{
    if (!zone.awaiting.empty())
        return {"", zone.awaiting};
    const VerdictWords words = verdictWords(zone.verdict, zone.facts, today);
    if (words.word.empty())
        return {"не ясно", ": " + shortReason(zone.verdict.reason)};
    return {words.word, oneLine(words.rest)};
}

} // namespace

std::string shortReason(std::string_view text)
{
    return clipToCharacters(oneLine(text), maxReasonCharacters);
}

std::vector<MarkedText> zoneLines(const std::vector<ZoneVerdict>& zones, CalendarDate today)
{
    std::size_t nameColumn = 0;
    for (const ZoneVerdict& zone : zones)
        nameColumn = std::max(nameColumn, characterCount(zone.shown));
    std::vector<MarkedText> lines;
    for (const ZoneVerdict& zone : zones) {
        const VerdictWords words = wordsOf(zone, today);
        const std::size_t indent = nameColumn + 2;
        lines.push_back({zone.shown + std::string(indent - characterCount(zone.shown), ' '), false});
        if (!words.word.empty())
            lines.push_back({words.word, true});
        // The rest goes on the verdict's line as far as it fits, then under the verdict.
        const std::string line = wrapLinesUnder(words.word + words.rest, viewColumns, indent);
        lines.push_back({line.substr(words.word.size()) + "\n", false});
    }
    return lines;
}

std::vector<MarkedText> zoneTable(const std::vector<ZoneVerdict>& zones, CalendarDate today)
{
    const auto count = [&](Registration registration) {
        return static_cast<std::size_t>(std::count_if(
            zones.begin(), zones.end(), [&](const ZoneVerdict& zone) { return zone.verdict.registration == registration; }));
    };
    const std::size_t freeZones = count(Registration::Free);
    const std::size_t takenZones = count(Registration::Taken);
    const std::size_t unregistrable = count(Registration::Unregistrable);
    std::vector<MarkedText> table{{"Свободны: " + std::to_string(freeZones) + " из " + std::to_string(zones.size()) + " · заняты: "
                                       + std::to_string(takenZones) + " · не регистрируются: " + std::to_string(unregistrable)
                                       + " · не ясно: " + std::to_string(zones.size() - freeZones - takenZones - unregistrable)
                                       + "\n",
                                   false}};
    std::vector<MarkedText> lines = zoneLines(zones, today);
    table.insert(table.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    return table;
}

} // namespace setezor::gateway
