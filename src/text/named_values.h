// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/ascii.h"

#include <optional>
#include <string_view>

namespace setezor {

// The value of a "Name: value" line when it has that name (in any letter
// case), spaces around the value trimmed.
constexpr std::optional<std::string_view> valueOf(std::string_view line, std::string_view name)
{
    if (!startsWithIgnoringCase(line, name) || line.substr(name.size(), 1) != ":")
        return std::nullopt;
    return trimSpaces(line.substr(name.size() + 1));
}

// Calls `visit` with each line of `text`, without its line end (LF or CR LF).
template <typename Visit>
void forEachRawLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        visit(line);
    }
}

// The same lines without the spaces around them.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    forEachRawLine(text, [&](std::string_view line) { visit(trimSpaces(line)); });
}

} // namespace setezor
