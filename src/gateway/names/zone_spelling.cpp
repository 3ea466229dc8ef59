// SPDX-License-Identifier: GPL-3.0-or-later
#include "gateway/names/zone_spelling.h"

#include "text/code_pages.h"

#include <algorithm>
#include <optional>

namespace setezor::gateway {

namespace {

// The small Cyrillic letters а to я and ё, as the keys of the Russian
// layout under the Latin ones (ЙЦУКЕН over QWERTY).
constexpr std::string_view keys = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";

// How each letter reads in Latin ones: "|" between the readings a letter
// has ("к" reads "k" or "c").
constexpr std::string_view readings[] = {
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "y|j", "k|c", "l", "m", "n", "o", "p", "r", "s|c", "t", "u", "f", "h|x",
    "c|ts", "ch", "sh", "sch", "", "y", "", "e", "yu", "ya",
};

// The letter's place in а to я (ё after я), or nothing for another character.
std::optional<std::size_t> letterAt(char32_t c)
{
    if (c >= 0x410 && c <= 0x42F)
        c += 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x430;
    if (c == 0x451 || c == 0x401)
        return 32;
    return std::nullopt;
}

std::vector<std::string_view> splitReadings(std::string_view written)
{
    std::vector<std::string_view> parts;
    for (std::size_t bar; (bar = written.find('|')) != std::string_view::npos; written.remove_prefix(bar + 1))
        parts.push_back(written.substr(0, bar));
    parts.push_back(written);
    return parts;
}

} // namespace

std::vector<std::string> latinReadingsOf(std::string_view typedZone)
{
    std::string layout;
    std::vector<std::string> read{""};
    bool cyrillic = false;
    for (std::size_t at = 0; at < typedZone.size();) {
        const char32_t c = nextCodePoint(typedZone, at);
        const auto letter = letterAt(c);
        if (!letter) {
            if (c >= 0x80)
                return {};
            const char ascii = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            layout += ascii;
            for (std::string& candidate : read)
                candidate += ascii;
            continue;
        }
        cyrillic = true;
        layout += *letter == 32 ? '`' : keys[*letter];
        std::vector<std::string> next;
        for (const std::string& candidate : read)
            for (const std::string_view reading : splitReadings(*letter == 32 ? "e" : readings[*letter]))
                if (next.size() < 64)
                    next.push_back(candidate + std::string(reading));
        read = std::move(next);
    }
    if (!cyrillic)
        return {};
    std::vector<std::string> candidates{layout};
    for (std::string& candidate : read)
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    return candidates;
}

} // namespace setezor::gateway
