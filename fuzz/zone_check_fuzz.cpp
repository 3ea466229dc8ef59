// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/whois/registration_facts.h"
#include "gateway/lookups/zone_list.h"
#include "gateway/lookups/zone_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// The first line is what was typed into the extension box, the rest a
// registry's answer about a taken name. The zones are at most 50, each once;
// the facts and the reason stay on the zone's one line, the reason within
// its 60 characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace setezor::gateway;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view answer = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    try {
        const std::vector<AskedZone> zones = zonesAsked(input.substr(0, lineEnd));
        if (zones.empty() || zones.size() > maxZonesAtOnce)
            std::abort();
        for (std::size_t zone = 1; zone < zones.size(); ++zone)
            if (zones[zone].ascii == zones[zone - 1].ascii)
                std::abort();
    } catch (const std::invalid_argument&) {
    }
    ZoneVerdict taken{"x", {}, registrationFactsIn(answer), {}, {}};
    taken.verdict.registration = Registration::Taken;
    ZoneVerdict unclear{"y", {}, {}, {}, {}};
    unclear.verdict.reason = std::string(answer);
    // Whatever the answer holds, each zone's text stays under its own name:
    // every line is the count, a zone's line or one under its verdict.
    const std::string table = plainTextOf(zoneTable({taken, unclear}, CalendarDate{std::chrono::year(2027) / 1 / 2}));
    std::size_t lines = 0;
    for (std::size_t at = 0; at < table.size(); at = table.find('\n', at) + 1, ++lines) {
        const std::string_view line = std::string_view(table).substr(at, table.find('\n', at) - at);
        if (lines == 0 ? !line.starts_with("Свободны: ") : !(line.starts_with("x  ") || line.starts_with("y  ") || line.starts_with("   ")))
            std::abort();
    }
    if (!table.ends_with('\n') || table.find("\ny  ") == std::string::npos)
        std::abort();
    const std::string reason = shortReason(answer);
    if (std::count_if(reason.begin(), reason.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; })
        > static_cast<std::ptrdiff_t>(maxReasonCharacters))
        std::abort();
    return 0;
}
