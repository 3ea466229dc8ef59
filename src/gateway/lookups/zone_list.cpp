// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/lookups/zone_list.h"

#include "forms/offered_extensions.h"
#include "gateway/names/domain_name.h"

#include <algorithm>
#include <stdexcept>

namespace setezor::gateway {

namespace {

bool separates(char c)
{
    return c == ',' || c == ' ' || c == '\t';
}

std::vector<std::string_view> wordsOf(std::string_view typed)
{
    std::vector<std::string_view> words;
    while (!typed.empty()) {
        const auto start = std::find_if_not(typed.begin(), typed.end(), separates);
        const auto end = std::find_if(start, typed.end(), separates);
        if (start != end)
            words.emplace_back(start, end);
        typed.remove_prefix(static_cast<std::size_t>(end - typed.begin()));
    }
    return words;
}

} // namespace

std::vector<std::string_view> everyZoneList()
{
    std::vector<std::string_view> zones{offeredExtensions.begin(), offeredExtensions.end()};
    const auto ru = std::find(zones.begin(), zones.end(), "ru");
    zones.insert(ru + 1, {"рф", "su"});
    return zones;
}

std::vector<AskedZone> zonesAsked(std::string_view typed)
{
    std::vector<std::string_view> words = wordsOf(typed);
    if (words.empty())
        throw std::invalid_argument("Не указана доменная зона");
    std::vector<std::string_view> named;
    for (const std::string_view word : words) {
        if (word == "*")
            for (const std::string_view zone : everyZoneList())
                named.push_back(zone);
        else
            named.push_back(word);
    }
    std::vector<AskedZone> zones;
    for (std::string_view word : named) {
        // ".ru" is the zone ru, as a domain's name writes it.
        if (word.starts_with('.') && word.size() > 1)
            word.remove_prefix(1);
        std::string ascii = asciiDomainName(word);
        const bool seen = std::any_of(zones.begin(), zones.end(), [&](const AskedZone& zone) { return zone.ascii == ascii; });
        if (!seen)
            zones.push_back({std::string(word), std::move(ascii)});
    }
    if (zones.size() > maxZonesAtOnce)
        throw std::invalid_argument("Зон названо " + std::to_string(zones.size()) + ", а за один раз проверяется не больше "
                                    + std::to_string(maxZonesAtOnce) + ".");
    return zones;
}

} // namespace setezor::gateway
