// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/progress_line.h"

#include <algorithm>
#include <cctype>

namespace setezor {

namespace {

constexpr std::string_view opening = "<!-- ";
constexpr std::string_view saying = "Проверено зон: ";
constexpr std::string_view middle = " из ";
constexpr std::string_view commentEnd = " -->";
constexpr std::string_view closing = "… -->";

bool isCount(std::string_view digits)
{
    return !digits.empty() && digits.size() <= 4
        && std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

std::string progressLine(std::size_t done, std::size_t of)
{
    return std::string(opening) + std::string(saying) + std::to_string(done) + std::string(middle) + std::to_string(of)
        + std::string(closing) + "\n";
}

std::optional<std::string> progressIn(std::string_view line)
{
    const std::size_t head = opening.size() + saying.size();
    if (!beginsProgressLine(line) || line.size() < head || !line.ends_with(closing))
        return std::nullopt;
    const std::string_view counts = line.substr(head, line.size() - head - closing.size());
    const std::size_t split = counts.find(middle);
    if (split == std::string_view::npos || !isCount(counts.substr(0, split)) || !isCount(counts.substr(split + middle.size())))
        return std::nullopt;
    return std::string(line.substr(opening.size(), line.size() - opening.size() - commentEnd.size()));
}

bool beginsProgressLine(std::string_view start)
{
    const std::string begun = std::string(opening) + std::string(saying);
    const std::size_t compared = std::min(start.size(), begun.size());
    return start.substr(0, compared) == std::string_view(begun).substr(0, compared);
}

} // namespace setezor
