// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/progress_line.h"

#include <algorithm>
#include <array>
#include <utility>

namespace setezor {

namespace {

constexpr std::string_view opening = "<!-- Ход запроса: ";
constexpr std::string_view closing = " -->";

constexpr std::array<std::pair<char, std::string_view>, 5> references = {{
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'-', "&#45;"},
    {'\n', "&#10;"},
}};

} // namespace

std::string progressLine(std::string_view shown)
{
    std::string line(opening);
    for (const char c : shown) {
        const auto reference = std::find_if(references.begin(), references.end(), [c](const auto& r) { return r.first == c; });
        if (reference != references.end())
            line += reference->second;
        else
            line += c;
    }
    return line + std::string(closing) + "\n";
}

std::optional<std::string> progressIn(std::string_view line)
{
    if (!line.starts_with(opening) || !line.ends_with(closing) || line.size() < opening.size() + closing.size())
        return std::nullopt;
    std::string_view written = line.substr(opening.size(), line.size() - opening.size() - closing.size());
    std::string shown;
    while (!written.empty()) {
        if (written.front() != '&') {
            if (written.front() == '<' || written.front() == '>' || written.front() == '-')
                return std::nullopt;
            shown += written.front();
            written.remove_prefix(1);
            continue;
        }
        const auto reference = std::find_if(references.begin(), references.end(),
                                            [&](const auto& r) { return written.starts_with(r.second); });
        if (reference == references.end())
            return std::nullopt;
        shown += reference->first;
        written.remove_prefix(reference->second.size());
    }
    return shown;
}

bool beginsProgressLine(std::string_view start)
{
    const std::size_t compared = std::min(start.size(), opening.size());
    return start.substr(0, compared) == opening.substr(0, compared);
}

} // namespace setezor
