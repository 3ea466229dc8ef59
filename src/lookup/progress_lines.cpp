// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/progress_lines.h"

#include <algorithm>
#include <cctype>

namespace setezor {

namespace {

constexpr std::string_view opening = "<!-- Ответили ";
constexpr std::string_view middle = " из ";
constexpr std::string_view closing = " зон… -->";
// Longer than any progress line: without a line end by then, it is none.
constexpr std::size_t longestLine = 96;

bool isCount(std::string_view digits)
{
    return !digits.empty() && digits.size() <= 4
        && std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "Ответили N из M зон…" from a whole progress line, or nothing.
std::optional<std::string> progressIn(std::string_view line)
{
    if (!line.starts_with(opening) || !line.ends_with(closing))
        return std::nullopt;
    const std::string_view counts = line.substr(opening.size(), line.size() - opening.size() - closing.size());
    const std::size_t split = counts.find(middle);
    if (split == std::string_view::npos || !isCount(counts.substr(0, split)) || !isCount(counts.substr(split + middle.size())))
        return std::nullopt;
    return std::string(line.substr(5, line.size() - 5 - 4));
}

} // namespace

std::optional<std::string> ProgressLines::read(std::string_view arrived)
{
    std::optional<std::string> newest;
    while (!ended_ && !arrived.empty()) {
        const std::size_t lineEnd = arrived.find('\n');
        line_.append(arrived.substr(0, lineEnd));
        arrived.remove_prefix(lineEnd == std::string_view::npos ? arrived.size() : lineEnd + 1);
        if (lineEnd == std::string_view::npos) {
            ended_ = line_.size() > longestLine || !opening.starts_with(std::string_view(line_).substr(0, opening.size()));
            break;
        }
        const auto progress = progressIn(line_);
        line_.clear();
        if (!progress) {
            ended_ = true;
            break;
        }
        newest = progress;
    }
    if (ended_)
        std::string().swap(line_);
    return newest;
}

} // namespace setezor
