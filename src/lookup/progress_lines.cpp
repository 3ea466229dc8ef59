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

std::optional<std::string> ProgressLines::newest(std::string_view body)
{
    std::optional<std::string> newest;
    while (!ended_ && read_ < body.size()) {
        const std::string_view rest = body.substr(read_);
        const std::size_t lineEnd = rest.find('\n');
        if (lineEnd == std::string_view::npos) {
            ended_ = rest.size() > longestLine || !opening.starts_with(rest.substr(0, opening.size()));
            break;
        }
        const auto progress = progressIn(rest.substr(0, lineEnd));
        if (!progress) {
            ended_ = true;
            break;
        }
        newest = progress;
        read_ += lineEnd + 1;
    }
    return newest;
}

} // namespace setezor
